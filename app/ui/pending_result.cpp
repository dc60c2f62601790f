/*
 * Stores an asynchronous outcome before announcing it, so that listeners read the final state.
 */
#include "pending_result.h"

#include <utility>

namespace tideglass::ui {

void PendingResult::finish(QVariant data)
{
    status_ = Done;
    data_ = std::move(data);
    emit changed();
}

void PendingResult::fail(QString failureText)
{
    status_ = Failed;
    failureText_ = std::move(failureText);
    emit changed();
}

void replacePendingResult(QPointer<PendingResult>& current, PendingResult* next)
{
    // Null when nothing was held or it is already deleted.
    if (QPointer<PendingResult> previous = std::exchange(current, next)) {
        previous->abandon();
        previous->deleteLater();
    }
}

} // namespace tideglass::ui
