#include "media_logging.h"

namespace tideglass {
// Debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcMedia, "tideglass.media", QtInfoMsg)
} // namespace tideglass
