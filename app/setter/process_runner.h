#pragma once
// Child-process runs for the Lively launcher: a program and its arguments in,
// the exit code and both outputs out. The interface lets tests script the runs.

#include "command_lines.h"
#include "core/task.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tideglass::setter {

enum class RunMode {
    Direct,      // the program itself is started
    Shell,       // cmd.exe /c runs the program, every word escaped
    NestedShell, // cmd.exe /c runs a second cmd.exe with /c and a command text
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs to the end and yields the exit code and both outputs (UTF-8, decoded
    // from the system code page). Throws PlatformError when the process cannot
    // be started or its output cannot be collected. For NestedShell, arguments
    // hold the command text alone. With waitAtMost, a process still running
    // after that long is left running and the run throws PlatformError.
    virtual Task<RunResult> run(QString program, QStringList arguments, RunMode mode,
                                std::optional<std::chrono::milliseconds> waitAtMost = std::nullopt) = 0;
};

// The real runner: inherited environment and working directory, standard
// input at its end from the start, programs found through PATH. Each run
// blocks a thread of its own while it waits for its process. Outside Windows
// the time limit is not applied: there only Direct runs start at all, and
// nothing limits those.
class SystemProcessRunner : public ProcessRunner {
public:
    Task<RunResult> run(QString program, QStringList arguments, RunMode mode,
                        std::optional<std::chrono::milliseconds> waitAtMost = std::nullopt) override;
};

} // namespace tideglass::setter
