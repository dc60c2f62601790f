#pragma once
// The site module's logging categories: "tideglass.site" for page fetches,
// "tideglass.downloads" for wallpaper downloads.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcSite)
Q_DECLARE_LOGGING_CATEGORY(lcDownloads)
} // namespace tideglass
