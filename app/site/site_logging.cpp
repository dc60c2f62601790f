#include "site_logging.h"

namespace tideglass {
// Debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcSite, "tideglass.site", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDownloads, "tideglass.downloads", QtInfoMsg)
} // namespace tideglass
