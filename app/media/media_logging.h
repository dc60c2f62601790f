#pragma once
// The media module's logging category, "tideglass.media": thumbnails and the
// facts read from downloaded videos.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
}
