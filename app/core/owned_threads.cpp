#include "owned_threads.h"

#include "core_logging.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace tideglass {
namespace {

using Clock = std::chrono::steady_clock;

// A plain pointer to the token on the owned thread's own stack: a thread_local
// with a destructor is unsafe with MinGW's emulated TLS, whose storage can be
// freed before the destructor runs, which then writes into freed memory.
thread_local const std::stop_token* thisThreadStop = nullptr;

struct OwnedThread {
    std::jthread thread;
    bool ended = false; // guarded by Registry::mutex
};

// Every owned thread, started and reaped on the GUI thread; a thread only
// marks its own entry ended.
struct Registry {
    std::mutex mutex;
    std::condition_variable threadEnded;
    std::list<OwnedThread> threads;
    std::list<OwnedThread> abandoned; // kept: their threads still write into them
    int running = 0;
    bool settling = false;
    bool settlesAtExit = false;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void settleAtExit()
{
    settleBackgroundWork();
}

// The thread stops when its owner asks or when its caller does.
void runOwned(const std::stop_token& fromOwner, const std::stop_token& fromCaller, const std::function<void()>& work)
{
    std::stop_source stop;
    const std::stop_callback ownerStops(fromOwner, [&stop] { stop.request_stop(); });
    const std::stop_callback callerStops(fromCaller, [&stop] { stop.request_stop(); });
    const std::stop_token token = stop.get_token();
    thisThreadStop = &token;
    try {
        work();
    } catch (...) {
        qCWarning(lcCore) << "An owned thread's work failed and was dropped";
    }
    thisThreadStop = nullptr;
}

// Joins the threads that have ended (at once: they have) and forgets them.
void reapEnded(Registry& owned)
{
    std::list<OwnedThread> ended;
    {
        const std::lock_guard lock(owned.mutex);
        for (auto it = owned.threads.begin(); it != owned.threads.end();) {
            const auto next = std::next(it);
            if (it->ended)
                ended.splice(ended.end(), owned.threads, it);
            it = next;
        }
    }
    // ~jthread joins, outside the lock the threads take to say they ended.
}

bool waitForOwnedThreads(Registry& owned, Clock::time_point deadline)
{
    std::unique_lock lock(owned.mutex);
    for (OwnedThread& entry : owned.threads)
        entry.thread.request_stop();
    return owned.threadEnded.wait_until(lock, deadline, [&owned] { return owned.running == 0; });
}

bool waitForThePool(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return QThreadPool::globalInstance()->waitForDone(int(std::max<qint64>(left.count(), 0)));
}

// Leaves the threads that did not end in time running on their own: joining
// them could block the quit for good.
void abandonRunning(Registry& owned)
{
    const std::lock_guard lock(owned.mutex);
    qCWarning(lcCore) << owned.running << "background thread(s) did not stop in time and were left running";
    for (OwnedThread& entry : owned.threads)
        if (!entry.ended)
            entry.thread.detach();
    owned.abandoned.splice(owned.abandoned.end(), owned.threads);
}

} // namespace

void startOwnedThread(std::function<void()> work, std::stop_token stop)
{
    settleBackgroundWorkAtExit();
    Registry& owned = registry();
    reapEnded(owned);
    const std::lock_guard lock(owned.mutex);
    OwnedThread& entry = owned.threads.emplace_back();
    ++owned.running;
    entry.thread =
        std::jthread([&owned, &entry, stop = std::move(stop), work = std::move(work)](std::stop_token fromOwner) {
            runOwned(fromOwner, stop, work);
            {
                const std::lock_guard lock(owned.mutex);
                entry.ended = true;
                --owned.running;
            }
            owned.threadEnded.notify_all();
        });
    if (owned.settling)
        entry.thread.request_stop();
}

// The application object runs its post routines first thing when it is
// destroyed, while it can still deliver the resumptions.
void settleBackgroundWorkAtExit()
{
    Registry& owned = registry();
    if (!std::exchange(owned.settlesAtExit, true))
        qAddPostRoutine(settleAtExit);
}

std::stop_token stopTokenOfThisThread()
{
    return thisThreadStop ? *thisThreadStop : std::stop_token();
}

int runningOwnedThreads()
{
    Registry& owned = registry();
    const std::lock_guard lock(owned.mutex);
    return owned.running;
}

void settleBackgroundWork(std::chrono::milliseconds bound)
{
    Registry& owned = registry();
    if (std::exchange(owned.settling, true))
        return; // a resumed coroutine that quits again
    const Clock::time_point deadline = Clock::now() + bound;
    QCoreApplication* application = QCoreApplication::instance();
    // A resumed coroutine may start more work; each round waits for that too.
    bool settled = false;
    for (int round = 0; round < 100 && !settled; ++round) {
        const bool threadsEnded = waitForOwnedThreads(owned, deadline);
        const bool poolIdle = waitForThePool(deadline);
        reapEnded(owned);
        if (application)
            QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
        // Settled once the resumed coroutines started nothing more.
        settled =
            threadsEnded && poolIdle && runningOwnedThreads() == 0 && QThreadPool::globalInstance()->waitForDone(0);
        if (Clock::now() >= deadline)
            break;
    }
    if (runningOwnedThreads() > 0)
        abandonRunning(owned);
    owned.settling = false;
}

} // namespace tideglass
