// Background threads: the calling thread is lowered, the rest of the process
// keeps its priority, as Windows itself reports.

#include "check.h"
#include "platform/thread_priority.h"

#include <windows.h>

using namespace tideglass::testing;

namespace {

// Runs on a thread of its own, so the lowered priority ends with that thread.
DWORD WINAPI lowerAndReport(LPVOID priority)
{
    tideglass::lowerCurrentThreadPriority();
    *static_cast<int*>(priority) = GetThreadPriority(GetCurrentThread());
    return 0;
}

DWORD WINAPI report(LPVOID priority)
{
    *static_cast<int*>(priority) = GetThreadPriority(GetCurrentThread());
    return 0;
}

int priorityOfAThreadRunning(LPTHREAD_START_ROUTINE routine)
{
    // Matches no expected priority, so a routine that never wrote its result fails the check.
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    HANDLE thread = CreateThread(nullptr, 0, routine, &priority, 0, nullptr);
    // The routine writes into this function's local, so the thread must end before the return.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return priority;
}

void lowersOnlyTheCallingThread()
{
    // Lowering comes first, so the next two checks catch a change that reached this thread or
    // later ones.
    CHECK_EQ(priorityOfAThreadRunning(lowerAndReport), THREAD_PRIORITY_BELOW_NORMAL);
    CHECK_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    CHECK_EQ(priorityOfAThreadRunning(report), THREAD_PRIORITY_NORMAL);
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv, {{"lowers_only_the_calling_thread", lowersOnlyTheCallingThread}});
}
