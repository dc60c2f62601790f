#include "core/awaiters.h"
#include "core/failure.h"
#include "core/owned_threads.h"
#include "core/task.h"
#include "run_task.h"

#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <QThreadPool>

#include <memory>
#include <stdexcept>

using namespace tideglass;
using namespace std::chrono_literals;

namespace {

// Counts live instances, to see a coroutine frame being freed.
struct FrameProbe {
    static inline int alive = 0;
    FrameProbe() { ++alive; }
    ~FrameProbe() { --alive; }
};

// The log is held by reference and is not copied into the frame, so it has to outlive the
// coroutine, even one whose Task is gone.
Task<int> answerAfter(std::chrono::milliseconds delay, QStringList& log, int value)
{
    // Lives in the coroutine's frame, so it is destroyed when the body ends or when a suspended
    // frame is destroyed.
    FrameProbe probe;
    log << QStringLiteral("start %1").arg(value);
    co_await SleepFor(delay);
    log << QStringLiteral("end %1").arg(value);
    co_return value;
}

Task<int> failAfterPause()
{
    FrameProbe probe;
    co_await SleepFor(1ms);
    throw AppException(QStringLiteral("Failed to load wallpapers"));
}

Task<int> sumOfTwo(QStringList& log)
{
    // The second task is created only once the first has ended. Its shorter delay would show if
    // both ran together: the log would read start 1, start 2, end 2, end 1.
    const int a = co_await answerAfter(20ms, log, 1);
    const int b = co_await answerAfter(1ms, log, 2);
    co_return a + b;
}

} // namespace

class TaskTest : public QObject {
    Q_OBJECT

private slots:
    void runsEagerlyUntilItsFirstSuspension()
    {
        QStringList log;
        Task<int> task = answerAfter(1ms, log, 7);
        QCOMPARE(log, QStringList{"start 7"});
        QVERIFY(!task.isDone());
        QCOMPARE(*test::runToEnd(std::move(task)).value, 7);
        QCOMPARE(log, (QStringList{"start 7", "end 7"}));
    }

    void awaitsInOrderAndResumesTheAwaiter()
    {
        QStringList log;
        const auto outcome = test::runToEnd(sumOfTwo(log));
        QCOMPARE(*outcome.value, 3);
        QCOMPARE(log, (QStringList{"start 1", "end 1", "start 2", "end 2"}));
        QCOMPARE(FrameProbe::alive, 0);
    }

    void failurePropagatesToTheAwaiter()
    {
        const auto outcome = test::runToEnd(failAfterPause());
        QVERIFY(outcome.failed());
        QCOMPARE(outcome.failureText(), QStringLiteral("Exception: Failed to load wallpapers"));
    }

    void awaitingAFinishedTaskYieldsAtOnce()
    {
        auto finished = []() -> Task<QString> { co_return QStringLiteral("ready"); };
        Task<QString> task = finished();
        // The body never suspends, so the task is done before anyone awaits it; the awaiter must
        // not wait for a resumption that has already gone by.
        QVERIFY(task.isDone());
        QCOMPARE(*test::runToEnd(std::move(task)).value, QStringLiteral("ready"));
    }

    void taskDroppedWhileSuspendedRunsOnAndFreesItsFrame()
    {
        QStringList log;
        {
            Task<int> dropped = answerAfter(10ms, log, 5);
            QCOMPARE(FrameProbe::alive, 1);
        } // the Task object goes away while its coroutine waits on the timer
        // Still 1: dropping the Task neither cancels the coroutine nor destroys its frame.
        QCOMPARE(FrameProbe::alive, 1);
        QTRY_COMPARE(log, (QStringList{"start 5", "end 5"}));
        QCOMPARE(FrameProbe::alive, 0);
    }

    void detachedFailureDoesNotEscape()
    {
        // Has to be announced before the task fails. The test also fails if the warning never
        // comes, which proves that the failure was logged.
        QTest::ignoreMessage(QtWarningMsg, "A background task failed: Exception: Failed to load wallpapers");
        failAfterPause().detach();
        // Its frame goes once the failure has been logged; the failure has
        // not escaped, or this test would not go on.
        QTRY_COMPARE(FrameProbe::alive, 0);
    }

    void workerThreadRunsOffTheGuiThreadAndResumesOnIt()
    {
        QThread* worker = nullptr;
        QThread* resumedOn = nullptr;
        auto job = [&]() -> Task<int> {
            auto work = [&] {
                worker = QThread::currentThread();
                return 42;
            };
            const int value = co_await OnWorkerThread(work);
            resumedOn = QThread::currentThread();
            co_return value;
        };
        QCOMPARE(*test::runToEnd(job()).value, 42);
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(resumedOn, QThread::currentThread());
    }

    void workerThreadFailureIsRethrown()
    {
        auto job = []() -> Task<void> {
            auto work = [] { throw PlatformError(QStringLiteral("No space left on device")); };
            co_await OnWorkerThread(work);
        };
        QCOMPARE(test::runToEnd(job()).failureText(), QStringLiteral("No space left on device"));
    }

    // Work that blocks for as long as it likes holds up no pool thread: the
    // pool's own work still runs while more such work blocks than the pool
    // has threads.
    void threadOfItsOwnLeavesThePoolFree()
    {
        auto gate = std::make_shared<QSemaphore>();
        auto blocked = [gate]() -> Task<void> {
            auto wait = [gate] { gate->acquire(); };
            co_await OnThreadOfItsOwn(wait);
        };
        std::vector<Task<void>> stalls;
        // One more than the pool has threads: with 8 threads, 9 tasks would fill the pool if they
        // ran on it. Tasks start eagerly, so these block without being awaited.
        for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount() + 1; ++i)
            stalls.push_back(blocked());
        auto poolWork = []() -> Task<int> {
            auto work = [] { return 7; };
            const int value = co_await OnWorkerThread(work);
            co_return value;
        };
        const auto outcome = test::runToEnd(poolWork(), 5s);
        // Opens the gate, one permit for each stall, before the comparison: a failed QCOMPARE
        // leaves the test and the threads would stay blocked.
        gate->release(int(stalls.size()));
        QCOMPARE(*outcome.value, 7);
        for (Task<void>& stall : stalls)
            QVERIFY(!test::runToEnd(std::move(stall)).failed());
    }

    // What the work owns goes away on the GUI thread, whichever of the
    // awaiter and the thread lets go of it last; results and failures come
    // back as from the pool.
    void threadOfItsOwnReleasesItsWorkOnTheGuiThread()
    {
        struct Owned {
            QThread** releasedOn;
            ~Owned() { *releasedOn = QThread::currentThread(); }
        };
        QThread* worker = nullptr;
        QThread* releasedOn = nullptr;
        auto owned = std::make_shared<Owned>(Owned{&releasedOn});
        auto job = [&worker, &owned]() -> Task<int> {
            // Taking the pointer over empties the test's own handle, which is checked below; a
            // handle left there would keep the object alive past the work.
            auto work = [&worker, owned = std::move(owned)] {
                worker = QThread::currentThread();
                return 42;
            };
            // Moved: the work's state then has no owner but the awaiter and the thread.
            const int value = co_await OnThreadOfItsOwn(std::move(work));
            co_return value;
        };
        QCOMPARE(*test::runToEnd(job()).value, 42);
        QVERIFY(!owned);
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(releasedOn, QThread::currentThread());

        auto failing = []() -> Task<void> {
            auto work = [] { throw PlatformError(QStringLiteral("Connection reset")); };
            co_await OnThreadOfItsOwn(work);
        };
        QCOMPARE(test::runToEnd(failing()).failureText(), QStringLiteral("Connection reset"));
    }

    // Work that runs until it is told to stop: the caller's token stops it,
    // and so does settling at quit, which also lets the waiting coroutine
    // finish and free its frame instead of leaving it suspended for good.
    void ownedThreadsStopWhenAskedAndAtQuit()
    {
        auto untilStopped = [](std::stop_token stop, bool& stoppedItself) -> Task<void> {
            FrameProbe probe;
            auto work = [&stoppedItself] {
                while (!stopTokenOfThisThread().stop_requested())
                    QThread::msleep(5);
                stoppedItself = true;
                throw Cancelled();
            };
            co_await OnThreadOfItsOwn(work, stop);
        };
        std::stop_source caller;
        bool firstStopped = false;
        Task<void> first = untilStopped(caller.get_token(), firstStopped);
        QVERIFY(!first.isDone());
        caller.request_stop();
        QCOMPARE(test::runToEnd(std::move(first)).failureText(), QStringLiteral("Cancelled"));
        QVERIFY(firstStopped);
        // The thread says it ended only after it posted the resumption that
        // finished the coroutine, so on a busy machine it may still be winding down.
        QTRY_COMPARE(runningOwnedThreads(), 0);

        bool secondStopped = false;
        untilStopped({}, secondStopped).detach();
        QCOMPARE(runningOwnedThreads(), 1);
        settleBackgroundWork();
        QVERIFY(secondStopped);
        QCOMPARE(runningOwnedThreads(), 0);
        QCOMPARE(FrameProbe::alive, 0);
    }

    void processAwaiterSeesExitAndStartFailure_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("exit 0") << "sh" << QStringList{"-c", "exit 0"} << true << 0;
        QTest::newRow("exit 3") << "sh" << QStringList{"-c", "exit 3"} << true << 3;
        QTest::newRow("missing program") << "no-such-program-xyz" << QStringList{} << false << 0;
    }

    void processAwaiterSeesExitAndStartFailure()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, started);
        QFETCH(int, exitCode);
        // Arguments are taken by value because the frame would not keep referenced objects alive;
        // the process is a local for the same reason and lives until the coroutine ends.
        auto run = [](QString program, QStringList arguments) -> Task<std::pair<bool, int>> {
            QProcess process;
            process.start(program, arguments);
            co_await ProcessEnded(process);
            // An exit code says nothing about a program that never started, so the error tells the
            // two apart; the row for the missing program leaves its exit code unchecked.
            co_return std::pair{process.error() != QProcess::FailedToStart, process.exitCode()};
        };
        const auto outcome = test::runToEnd(run(program, arguments));
        QCOMPARE(outcome.value->first, started);
        if (started)
            QCOMPARE(outcome.value->second, exitCode);
    }
};

QTEST_GUILESS_MAIN(TaskTest)
#include "tst_task.moc"
