#pragma once
// The video output's logging category, "tideglass.video": the player and its
// picture.

#include <QLoggingCategory>

namespace tideglass {
Q_DECLARE_LOGGING_CATEGORY(lcVideo)
}
