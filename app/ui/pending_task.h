#pragma once
// Ties a PendingResult to a Task. Kept apart from pending_result.h so that
// moc never reads the coroutine headers.

#include "core/failure.h"
#include "core/task.h"
#include "pending_result.h"

#include <QPointer>

#include <optional>

namespace tideglass::ui {

namespace detail {

template <typename T, typename ToVariant>
Task<void> completePendingResult(QPointer<PendingResult> pending, Task<T> task, ToVariant toVariant)
{
    std::optional<T> value;
    QString failure;
    try {
        value.emplace(co_await task);
    } catch (...) {
        failure = displayTextOf(std::current_exception());
    }
    if (!pending)
        co_return; // replaced and gone: its result no longer counts
    if (value)
        pending->finish(toVariant(*value));
    else
        pending->fail(failure);
}

} // namespace detail

// A new pending result, owned by parent, that follows the task that start
// makes from the result's stop token; toVariant turns the task's value into
// what the views read.
template <typename StartTask, typename ToVariant>
PendingResult* followTask(StartTask start, ToVariant toVariant, QObject* parent)
{
    auto* pending = new PendingResult(parent);
    auto task = start(pending->stopToken());
    detail::completePendingResult(QPointer<PendingResult>(pending), std::move(task), std::move(toVariant)).detach();
    return pending;
}

} // namespace tideglass::ui
