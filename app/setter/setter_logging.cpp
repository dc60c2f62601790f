#include "setter_logging.h"

namespace tideglass::setter {
// Debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcSetter, "tideglass.setter", QtInfoMsg)
} // namespace tideglass::setter
