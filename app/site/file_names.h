#pragma once

#include <QString>

namespace tideglass {

// How much longer a download's hidden partial file's name is than its
// target's: "." + NAME + "." + up to 8 hex digits + ".partial".
constexpr qsizetype partialNameExtraLength = 18;

// The downloaded file's name for a title: each run of the characters Windows
// forbids in names (< > : " / \ | ? *) becomes one underscore, the result is
// trimmed, each control character left (U+0000-U+001F, U+007F-U+009F) becomes
// an underscore, then "-4K.mp4" or "-HD.mp4" follows. A long title is cut (at
// a character's boundary, before the suffix) so that the name and its partial
// file's name both fit in 255 bytes of UTF-8, the limit of Linux file systems
// (and more than Windows' 255 UTF-16 units need).
QString wallpaperFileName(const QString& title, bool is4k);

// The name that a download of the title in the quality gives its file in
// folder: wallpaperFileName, on Windows cut by fileNameFittingWindowsPath.
QString downloadedFileName(const QString& folder, const QString& title, bool is4k);

// fileName, a name from wallpaperFileName, with its title part cut further
// where needed so that the partial file's full path in folder stays under
// Windows' 260 characters.
QString fileNameFittingWindowsPath(const QString& folder, const QString& fileName);

} // namespace tideglass
