/*
 * Logs a detached task's failure as display text, just before its frame is destroyed.
 */
#include "task.h"

#include "core_logging.h"
#include "failure.h"

namespace tideglass::detail {

void reportUnobservedFailure(std::exception_ptr failure) noexcept
{
    qCWarning(lcCore).noquote() << "A background task failed:" << displayTextOf(failure);
}

} // namespace tideglass::detail
