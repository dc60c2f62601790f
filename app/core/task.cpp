#include "task.h"

#include "failure.h"

#include <QDebug>

namespace tideglass::detail {

void reportUnobservedFailure(std::exception_ptr failure) noexcept
{
    qWarning().noquote() << "A background task failed:" << displayTextOf(failure);
}

} // namespace tideglass::detail
