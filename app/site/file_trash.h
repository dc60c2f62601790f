#pragma once
// Removing a downloaded file the way the desktop does: into the Recycle Bin
// (Windows) or the trash (Linux, the freedesktop.org trash under
// $XDG_DATA_HOME), from where it can be put back. Blocking.

#include <QString>

namespace tideglass {

// Moves file into the trash; yields its path there. Throws PlatformError
// with the system's text when there is no trash or the move fails.
QString moveFileToTrash(const QString& file);

// Puts a file that moveFileToTrash moved back at its old path, never over
// a file that took that place meanwhile, and forgets the trash's note on it.
// Throws PlatformError.
void restoreFileFromTrash(const QString& pathInTrash, const QString& file);

// Deletes file for good. Throws PlatformError with the system's text.
void deleteFileForGood(const QString& file);

} // namespace tideglass
