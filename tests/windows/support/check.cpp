/*
 * Runs test cases one after another and writes their results as lines of text. runTestCases picks
 * the cases and hands each to runCase, which clears the failure count, calls the case and judges
 * it by that count. Checks raise the count through reportFailure and label their messages from the
 * context text. Both are plain globals, so a case's checks belong on one thread.
 */
#include "check.h"

#include <cstring>
#include <exception>

#include <windows.h>

namespace tideglass::testing {
namespace {

int failuresInCase = 0;
std::string currentContext;

// Reports go to the standard output the program started with, through a
// handle of its own, so they survive a case that reopens the standard streams.
HANDLE reportOutput = INVALID_HANDLE_VALUE;

void report(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(reportOutput, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool runCase(const TestCase& testCase)
{
    failuresInCase = 0;
    report(std::string("RUN  ") + testCase.name);
    try {
        testCase.run();
    } catch (const CaseAborted&) {
        // reported where it was raised
    } catch (const std::exception& error) {
        reportFailure(testCase.name, 0, std::string("exception: ") + error.what());
    }
    report(std::string(failuresInCase == 0 ? "PASS " : "FAIL ") + testCase.name);
    return failuresInCase == 0;
}

} // namespace

void reportFailure(const char* file, int line, const std::string& message)
{
    ++failuresInCase;
    report(std::string("  ") + file + ":" + std::to_string(line) + ": " + message);
}

CaseContext::CaseContext(std::string label) : previous_(currentContext)
{
    // Nested scopes join up: "row 3" inside "table A" reads "table A / row 3". Each scope puts
    // back the text it found, so scopes must end in reverse order.
    currentContext = previous_.empty() ? label : previous_ + " / " + label;
}

CaseContext::~CaseContext()
{
    currentContext = previous_;
}

std::string CaseContext::current()
{
    return currentContext;
}

int runTestCases(int argc, char** argv, std::initializer_list<TestCase> cases)
{
    // Has to come before the first report, which writes through this handle.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &reportOutput, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const TestCase& testCase : cases)
            report(testCase.name);
        return 0;
    }
    const char* only = argc > 1 ? argv[1] : nullptr;
    int failed = 0;
    int ran = 0;
    for (const TestCase& testCase : cases) {
        if (only != nullptr && std::strcmp(only, testCase.name) != 0)
            continue;
        ++ran;
        if (!runCase(testCase))
            ++failed;
    }
    // A misspelt name gives 2, so it can be told from a failed case, which gives 1.
    if (ran == 0) {
        report(std::string("no test case named ") + (only ? only : ""));
        return 2;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace tideglass::testing
