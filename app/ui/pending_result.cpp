#include "pending_result.h"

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

} // namespace tideglass::ui
