#pragma once
// The core's logging category, "tideglass.core": background tasks.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcCore)
}
