// The console that the host opens for a debugging session started without
// one: standard output and standard error, and the engine's, end up in it.

#include "check.h"
#include "diagnostic_console.h"
#include "test_log.h"

#include <cstdio>
#include <iostream>

#include <windows.h>

using namespace tideglass;
using namespace tideglass::testing;

namespace {

std::string consoleRow(HANDLE screen, SHORT row)
{
    wchar_t text[81] = {};
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, text, 80, COORD{0, row}, &read);
    std::string line(text, text + read); // the markers are ASCII
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

void diagnosticConsoleShowsStandardOutputAndError()
{
    TestLog log;
    FreeConsole(); // as a process started without a console
    createDiagnosticConsole();

    std::printf("standard output\n");
    std::fflush(stdout);
    std::fprintf(stderr, "standard error\n");
    std::fflush(stderr);
    std::cerr << "error stream" << std::endl;

    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(screen != INVALID_HANDLE_VALUE);
    const std::vector<std::string> rows{consoleRow(screen, 0), consoleRow(screen, 1), consoleRow(screen, 2)};
    CloseHandle(screen);
    const std::vector<std::string> expected{"standard output", "standard error", "error stream"};
    CHECK_EQ(rows, expected);
    CHECK_EQ(countEntries(log.entries(), "resyncOutputStreams"), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {{"diagnostic_console_shows_standard_output_and_error",
                          diagnosticConsoleShowsStandardOutputAndError}});
}
