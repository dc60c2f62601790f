#pragma once
// The user interface's logging category, "tideglass.ui": the screens' state
// objects and what they load for the views.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcUi)
}
