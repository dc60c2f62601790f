// Background threads: the calling thread is lowered, the rest of the process
// keeps its priority.

#include "platform/thread_priority.h"

#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

int niceValueOfThisThread()
{
    // Linux keeps a nice value per thread, and PRIO_PROCESS accepts a thread id, so this reads the
    // calling thread alone.
    return getpriority(PRIO_PROCESS, id_t(gettid()));
}

} // namespace

class ThreadPriorityTest : public QObject {
    Q_OBJECT

private slots:
    void lowersOnlyTheCallingThread()
    {
        const int before = niceValueOfThisThread();
        if (before >= tideglass::backgroundNiceValue)
            QSKIP("this test already runs at a background nice value");
        int lowered = before;
        // Lowered in a thread of its own, so that the test's thread keeps its priority. join()
        // makes the result ready to read.
        std::thread([&] {
            tideglass::lowerCurrentThreadPriority();
            lowered = niceValueOfThisThread();
        }).join();
        int another = -1;
        // A new thread inherits its creator's nice value, so this one must start at the old value.
        std::thread([&] { another = niceValueOfThisThread(); }).join();

        QCOMPARE(lowered, tideglass::backgroundNiceValue);
        QCOMPARE(niceValueOfThisThread(), before);
        QCOMPARE(another, before);
    }
};

QTEST_GUILESS_MAIN(ThreadPriorityTest)
#include "tst_thread_priority.moc"
