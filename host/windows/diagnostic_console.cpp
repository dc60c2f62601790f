/*
 * Allocates a console, reopens the C streams on it, then resynchronises the C++ and engine
 * streams, in that order. If the process already has a console, the allocation fails and nothing
 * is touched.
 */
#include "diagnostic_console.h"

#include <engine/embedder.h>

#include <cstdio>
#include <iostream>

#include <io.h>
#include <windows.h>

namespace tideglass {

void createDiagnosticConsole()
{
    if (!AllocConsole())
        return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2); // error output then goes where standard output goes
    std::ios::sync_with_stdio(true);
    tideglassResyncOutputStreams();
}

} // namespace tideglass
