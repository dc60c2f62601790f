#include "platform_logging.h"

namespace tideglass {
// Debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcPlatform, "tideglass.platform", QtInfoMsg)
} // namespace tideglass
