#pragma once
// Awaiters that suspend a Task until a Qt event and resume it on the GUI thread.
//
// Each resumes through a queued call, never from inside the signal that ended
// the wait, so the resumed coroutine may freely delete the object it waited on.

#include "owned_threads.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace tideglass {

// co_await ProcessEnded(process): until the started process has ended, or
// failed to start at all.
class ProcessEnded {
public:
    explicit ProcessEnded(QProcess& process) : process_(process) {}

    bool await_ready() const { return process_.state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        // A process that fails to start emits errorOccurred and never finished;
        // one that crashes emits both. Resume exactly once.
        auto resumed = std::make_shared<bool>(false);
        auto resumeOnce = [awaiting, resumed] {
            if (!std::exchange(*resumed, true))
                awaiting.resume();
        };
        QObject::connect(&process_, &QProcess::finished, &process_, resumeOnce, Qt::QueuedConnection);
        QObject::connect(
            &process_, &QProcess::errorOccurred, &process_,
            [resumeOnce](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    resumeOnce();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const {}

private:
    QProcess& process_;
};

// co_await SleepFor(250ms): a pause that lets the event loop run.
class SleepFor {
public:
    explicit SleepFor(std::chrono::milliseconds duration) : duration_(duration) {}

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        QTimer::singleShot(duration_, QCoreApplication::instance(), [awaiting] { awaiting.resume(); });
    }
    void await_resume() const {}

private:
    std::chrono::milliseconds duration_;
};

// co_await OnWorkerThread(work): runs work() on a pool thread (blocking file
// I/O, for instance) and resumes on the GUI thread with its result or failure.
template <typename Work>
class OnWorkerThread {
    using Result = std::invoke_result_t<Work&>;
    using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;

public:
    explicit OnWorkerThread(Work work) : work_(std::move(work)) {}

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        settleBackgroundWorkAtExit();
        QThreadPool::globalInstance()->start([this, awaiting] {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work_();
                    result_.emplace(true);
                } else {
                    result_.emplace(work_());
                }
            } catch (...) {
                failure_ = std::current_exception();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }
    Result await_resume()
    {
        if (failure_)
            std::rethrow_exception(failure_);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*result_);
    }

private:
    Work work_;
    std::optional<Stored> result_;
    std::exception_ptr failure_;
};

// co_await OnThreadOfItsOwn(work): runs work() on a new thread made for it and
// resumes on the GUI thread with its result or failure. For blocking work of
// unbounded length, such as a transfer that may stall for good: on the shared
// pool it would hold up every other worker task. The thread is owned by the
// process (owned_threads.h): its stop token, which the work reads through
// stopTokenOfThisThread(), is requested when `stop` is, and at quit.
//
// The work and its outcome live in a state the thread shares with the awaiter;
// the thread hands its share back to the GUI thread with the resumption, so
// whatever the work owns is released there and never under a running thread.
template <typename Work>
class OnThreadOfItsOwn {
    using Result = std::invoke_result_t<Work&>;
    using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;

    struct Run {
        explicit Run(Work w) : work(std::move(w)) {}
        Work work;
        std::optional<Stored> result;
        std::exception_ptr failure;
    };

public:
    explicit OnThreadOfItsOwn(Work work, std::stop_token stop = {})
        : run_(std::make_shared<Run>(std::move(work))), stop_(std::move(stop))
    {
    }

    bool await_ready() const { return false; }
    // GUI thread only.
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        startOwnedThread(
            [run = run_, awaiting]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        run->work();
                        run->result.emplace(true);
                    } else {
                        run->result.emplace(run->work());
                    }
                } catch (...) {
                    run->failure = std::current_exception();
                }
                // The call object may outlive the call on this thread, which
                // holds it until invokeMethod returns: the share leaves it on
                // the GUI thread, when the call runs.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [run = std::move(run), awaiting]() mutable {
                        const std::shared_ptr<Run> handedBack = std::move(run);
                        awaiting.resume();
                    },
                    Qt::QueuedConnection);
            },
            stop_);
    }
    Result await_resume()
    {
        if (run_->failure)
            std::rethrow_exception(run_->failure);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*run_->result);
    }

private:
    std::shared_ptr<Run> run_;
    std::stop_token stop_;
};

} // namespace tideglass
