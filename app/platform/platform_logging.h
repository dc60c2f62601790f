#pragma once
// The platform module's logging category, "tideglass.platform": keeping the
// display on.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
}
