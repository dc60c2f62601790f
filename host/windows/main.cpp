#include "command_line_arguments.h"
#include "diagnostic_console.h"
#include "engine_host_window.h"
#include "engine_project.h"
#include "product.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include <objbase.h>

namespace {

constexpr const wchar_t* kWindowTitle = L"" TIDEGLASS_PRODUCT_TITLE;
constexpr tideglass::LogicalPoint kWindowOrigin{10, 10};
constexpr tideglass::LogicalSize kWindowSize{1280, 720};
// The application's layout holds down to this size and no further.
constexpr tideglass::LogicalSize kMinimumClientSize{TIDEGLASS_MINIMUM_WINDOW_WIDTH, TIDEGLASS_MINIMUM_WINDOW_HEIGHT};

void runMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Ends the process without the libraries' detach code. By now the window, the
// engine and all the application owns are gone; what remains is the
// libraries' own teardown, which Windows runs after it has killed the other
// threads. The C++ runtime's part of it takes winpthreads' key lock, which a
// killed thread can leave held: the process then never ends (seen under Wine
// after a video had played).
[[noreturn]] void endProcess(UINT exitCode)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), exitCode);
    ExitProcess(exitCode); // not reached
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // Diagnostics go to the console of the parent process; a new console only
    // opens for a debugging session started without one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        tideglass::createDiagnosticConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    tideglass::EngineProject project(L"data");
    project.entrypointArguments = tideglass::entrypointArgumentsFromCommandLine();

    tideglass::EngineHostWindow window(project);
    window.setMinimumClientSize(kMinimumClientSize);
    window.rememberPlacement(tideglass::WindowPlacementStore());
    if (!window.create(kWindowTitle, kWindowOrigin, kWindowSize))
        return EXIT_FAILURE;
    window.setQuitOnClose(true);

    runMessageLoop();

    CoUninitialize();
    endProcess(EXIT_SUCCESS);
}
