#include "check.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace tideglass::testing {
namespace {

int failuresInCase = 0;
std::string currentContext;

bool runCase(const TestCase& testCase)
{
    failuresInCase = 0;
    std::printf("RUN  %s\n", testCase.name);
    std::fflush(stdout);
    try {
        testCase.run();
    } catch (const CaseAborted&) {
        // reported where it was raised
    } catch (const std::exception& error) {
        reportFailure(testCase.name, 0, std::string("exception: ") + error.what());
    }
    std::printf("%s %s\n", failuresInCase == 0 ? "PASS" : "FAIL", testCase.name);
    std::fflush(stdout);
    return failuresInCase == 0;
}

} // namespace

void reportFailure(const char* file, int line, const std::string& message)
{
    ++failuresInCase;
    std::printf("  %s:%d: %s\n", file, line, message.c_str());
    std::fflush(stdout);
}

CaseContext::CaseContext(std::string label)
    : previous_(currentContext)
{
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
    if (ran == 0) {
        std::printf("no test case named %s\n", only ? only : "");
        return 2;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace tideglass::testing
