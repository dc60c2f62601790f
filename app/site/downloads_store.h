#pragma once
// The downloads folder: the application's only persistent store. Blocking
// file-system functions; the repository runs them off the GUI thread.

#include <QFile>
#include <QString>
#include <QStringList>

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

// An exclusive lock on a file, held through a handle of its own for as long
// as the object lives: flock on Linux, LockFileEx on Windows (on a byte past
// any real end, so that the lock hinders no reading or writing of the file).
// Another process, or another handle in this one, cannot take it meanwhile.
// A download holds its partial file's lock from the first byte to the rename.
class FileLock {
public:
    // Tries once to take the lock; held() tells whether that worked.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }

private:
    void release();

    bool held_ = false;
#ifdef Q_OS_WIN
    void* handle_ = nullptr; // opened to share reading, writing and deleting
#else
    QFile file_;
#endif
};

// Removes the partial files that downloads left in folder; a missing folder
// holds none. A partial file whose lock another download holds is being
// written, by this process or another, and stays; so does one with a resume
// record, which is offered for Resume. Never fails: a file that cannot be
// removed stays.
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
