#pragma once
// Runs a Task to its end inside a test by spinning the event loop.

#include "core/failure.h"
#include "core/task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace tideglass::test {

// The outcome of a finished task: its value or its failure.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;

    bool failed() const { return failure != nullptr; }
    QString failureText() const { return failure ? displayTextOf(failure) : QString(); }
};

template <>
struct Outcome<void> {
    std::exception_ptr failure;
    bool failed() const { return failure != nullptr; }
    QString failureText() const { return failure ? displayTextOf(failure) : QString(); }
};

namespace detail {
template <typename T>
Task<void> capture(Task<T> task, Outcome<T>& outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
}
} // namespace detail

// Spins the event loop until the task has ended; throws when it takes longer
// than the limit (a hung test fails instead of blocking the run).
template <typename T>
Outcome<T> runToEnd(Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    Outcome<T> outcome;
    Task<void> watcher = detail::capture(std::move(task), outcome);
    QDeadlineTimer deadline(limit);
    while (!watcher.isDone()) {
        if (deadline.hasExpired())
            throw std::runtime_error("task did not end in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return outcome;
}

} // namespace tideglass::test
