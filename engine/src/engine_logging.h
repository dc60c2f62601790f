#pragma once
// The engine's logging category, "tideglass.engine": loading and starting the
// application module.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)
