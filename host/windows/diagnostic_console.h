#pragma once

namespace tideglass {

// Opens a console of the process's own and points standard output and
// standard error, and the engine's diagnostics, at it. Silent on failure.
void createDiagnosticConsole();

} // namespace tideglass
