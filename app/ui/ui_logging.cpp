#include "ui_logging.h"

namespace tideglass {
// Debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcUi, "tideglass.ui", QtInfoMsg)
} // namespace tideglass
