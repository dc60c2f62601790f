#pragma once

#include <QString>

namespace tideglass {

// The downloaded file's name for a title: each run of the characters Windows
// forbids in names (< > : " / \ | ? *) becomes one underscore, the result is
// trimmed, each control character left (U+0000-U+001F, U+007F-U+009F) becomes
// an underscore, then "-4K.mp4" or "-HD.mp4" follows.
QString wallpaperFileName(const QString& title, bool is4k);

} // namespace tideglass
