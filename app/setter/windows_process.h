#pragma once
// Runs one exact Windows command line (CreateProcessW with no application
// name, so the first word is searched for the usual way, PATH included) and
// collects both outputs. Qt-free: built with MinGW and tested under Wine.

#include "command_lines.h"

#include <chrono>
#include <optional>
#include <string>

namespace tideglass::setter {

#ifdef _WIN32
// The child inherits the environment and the working directory, and of this
// process's handles only its three standard ones; its standard input is at its
// end from the start. The run ends when the process has exited, with all it
// wrote; it does not wait for descendants that keep the outputs open (a GUI
// program that cmd.exe starts and leaves running). Outputs are decoded from
// the system code page into UTF-8. Throws std::system_error when the process
// cannot start.
RunResult runWindowsCommandLine(const std::string& commandLineUtf8);

// The same run, waiting for the process for at most waitAtMost: a process
// still running then is left running, its outputs no longer read, and nothing
// comes back.
std::optional<RunResult> runWindowsCommandLine(const std::string& commandLineUtf8,
                                               std::chrono::milliseconds waitAtMost);
#endif

} // namespace tideglass::setter
