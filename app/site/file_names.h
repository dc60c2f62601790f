#pragma once

#include <QString>

namespace tideglass {

// The downloaded file's name for a title: each run of the characters Windows
// forbids in names (< > : " / \ | ? * and the control characters) becomes one
// underscore, the result is trimmed, then "-4K.mp4" or "-HD.mp4" follows.
QString wallpaperFileName(const QString& title, bool is4k);

} // namespace tideglass
