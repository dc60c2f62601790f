/*
 * Turns an exception pointer into display text by rethrowing it.
 */
#include "failure.h"

namespace tideglass {

QString displayTextOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        // Caught before its base std::exception, whose what() would lack the "Exception: " prefix.
        return known.displayText();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tideglass
