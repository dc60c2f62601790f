#pragma once
// The setter's logging category, "tideglass.setter": finding and running
// Lively Wallpaper.

#include <QLoggingCategory>

namespace tideglass::setter {
Q_DECLARE_LOGGING_CATEGORY(lcSetter)
}
