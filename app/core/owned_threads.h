#pragma once
// The threads that run blocking work of unbounded length: a transfer that may
// stall for good, a child process that may never end. The process owns them
// all in one place: it starts each one, and at quit it asks them to stop,
// waits for them for a bounded time and lets the coroutines they would have
// resumed finish, so that no thread outlives what it writes into and no
// coroutine frame is left suspended for good.
//
// A thread's work learns that it should end through its stop token, which
// the work reads with stopTokenOfThisThread() wherever it blocks (the HTTP
// transfer checks it about once a second, also while nothing arrives).

#include <chrono>
#include <functional>
#include <stop_token>

namespace tideglass {

// Runs work on a new thread owned by the process. The thread's stop token is
// requested when `stop` is, or when the process settles its background work.
// GUI thread only.
void startOwnedThread(std::function<void()> work, std::stop_token stop = {});

// The stop token of the owned thread this runs on; one that is never
// requested on any other thread.
std::stop_token stopTokenOfThisThread();

// Asks every owned thread to stop and waits for them, at most `bound` in all,
// together with the shared thread pool; then delivers the resumptions they
// posted to the GUI thread, so the coroutines that waited on them run to
// their ends, and repeats while those start more work. A thread that does
// not end within the bound is left running and logged. GUI thread only; runs
// by itself when the application object is destroyed, and may be called
// earlier (at quit, while the objects the coroutines report to still exist).
void settleBackgroundWork(std::chrono::milliseconds bound = std::chrono::seconds(5));

// Has the application object settle the background work when it is
// destroyed (startOwnedThread does this by itself). GUI thread only.
void settleBackgroundWorkAtExit();

// How many owned threads are running now.
int runningOwnedThreads();

} // namespace tideglass
