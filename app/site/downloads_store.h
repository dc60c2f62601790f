#pragma once
// The downloads folder: the application's only persistent store. Blocking
// file-system functions; the repository runs them off the GUI thread.

#include <QString>
#include <QStringList>

class QFile;

namespace tideglass {

// "Orvik4kWallpaper" under the known folder, not created.
QString downloadsFolderPath();

// The same, created with its parents if missing. Throws PlatformError.
QString ensureDownloadsFolder();

// The folder's direct entries that are files ending in ".mp4" (any case),
// newest first, by full native path. Throws PlatformError.
QStringList listVideoFiles(const QString& folder);

// A new, empty partial file for a download of fileName into folder: hidden,
// and named so that no listing takes it for a video. Yields its path.
// Throws PlatformError.
QString createPartialFile(const QString& folder, const QString& fileName);

// Removes the partial files that downloads left in folder; a missing folder
// holds none. Never fails: a file that cannot be removed stays.
void removePartialFiles(const QString& folder);

// Writes all of data to the open, unbuffered file. Throws PlatformError with
// the system's text (such as "No space left on device"), which QFile loses.
void writeAll(QFile& file, const char* data, qsizetype size);

// Writes the file's data through to the disk, then closes it. Throws
// PlatformError with the system's text.
void syncAndClose(QFile& file);

// Renames from over to, replacing any file there in one step: the old file
// stays whole until the new one takes its place. Throws PlatformError.
void replaceFile(const QString& from, const QString& to);

} // namespace tideglass
