#pragma once
// The downloads folder: the application's only persistent store. Blocking
// file-system functions; the repository runs them on a worker thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tideglass {

// "Orvik4kWallpaper" under the known folder, created with its parents if
// missing. Throws PlatformError.
QString ensureDownloadsFolder();

// The folder's direct entries that are files ending in ".mp4" (any case),
// newest first, by full native path. Throws PlatformError.
QStringList listVideoFiles(const QString& folder);

// Writes bytes to path through a temporary file in the same folder, renamed
// over path only once complete: a failed write leaves any previous file whole
// and no partial file behind. Throws PlatformError.
void writeFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace tideglass
