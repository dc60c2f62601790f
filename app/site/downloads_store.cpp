/*
 * Keeps finished videos in one folder and carries each download from a hidden partial file to its
 * final name. The order is createPartialFile, a FileLock on the result, writeAll for the bytes,
 * syncAndClose, then replaceFile. Syncing comes before the rename because otherwise a crash could
 * leave the final name on incomplete data. removePartialFiles tries the same lock to tell
 * leftovers from downloads still running. The file system is the only state these functions share;
 * failures surface as PlatformError, except in locking and clean-up, which carry on quietly.
 */
#include "downloads_store.h"

#include "interrupted_downloads.h"

#include "core/failure.h"
#include "core/paths.h"
#include "platform/known_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#  include <io.h>
#  include <windows.h>
#else
#  include <sys/file.h>
#  include <unistd.h>
#endif

namespace tideglass {
namespace {

const QString downloadsFolderName = QStringLiteral("Orvik4kWallpaper");
const QString partialSuffix = QStringLiteral(".partial");

void ensureFolder(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw PlatformError(QStringLiteral("Cannot create folder %1").arg(path));
}

// Goes through UTF-16 because a narrow string would be read in the ANSI code page on Windows and
// could garble non-ASCII names.
std::filesystem::path filesystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

QString downloadsFolderPath()
{
    return joinPath(QDir::toNativeSeparators(downloadsOrDocumentsFolder()), downloadsFolderName);
}

QString ensureDownloadsFolder()
{
    const QString folder = downloadsFolderPath();
    ensureFolder(folder);
    return folder;
}

QStringList listVideoFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        throw PlatformError(QStringLiteral("Cannot list folder %1").arg(folder));
    // Hidden and system files are asked for too, since QDir leaves them out by default.
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files.removeIf([](const QFileInfo& file) { return !file.filePath().toLower().endsWith(QLatin1String(".mp4")); });
    // Files with equal times keep the order in which the directory listing gave them.
    std::stable_sort(files.begin(), files.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo& file : files)
        paths.append(joinPath(folder, file.fileName()));
    return paths;
}

QString createPartialFile(const QString& folder, const QString& fileName)
{
    // ".Neon-HD.mp4.3f9a01c2.partial": a random part keeps two downloads of
    // the same file apart.
    for (;;) {
        const QString random = QString::number(QRandomGenerator::global()->generate(), 16);
        const QString path = joinPath(folder, QLatin1Char('.') + fileName + QLatin1Char('.') + random + partialSuffix);
        QFile file(path);
        // NewOnly makes the existence check and the creation one step, so two downloads that draw
        // the same number cannot share a file.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A name already taken leads to another draw; with no file there, the open failed for a
        // reason that a new name would not cure, so the loop ends.
        if (!file.exists())
            throw PlatformError(file.errorString());
    }
}

#ifdef Q_OS_WIN

namespace {

// The one byte locked: past the end of any file there can be.
OVERLAPPED lockedRegion()
{
    OVERLAPPED region{};
    region.Offset = 0xFFFFFFFE;
    region.OffsetHigh = 0x7FFFFFFF;
    return region;
}

} // namespace

FileLock::FileLock(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Sharing deletion lets the file be renamed or removed while this handle is open.
    const HANDLE handle =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened leaves held() false, just like a lock that someone else has.
    if (handle == INVALID_HANDLE_VALUE)
        return;
    handle_ = handle;
    OVERLAPPED region = lockedRegion();
    held_ = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &region) != 0;
}

void FileLock::release()
{
    if (!handle_)
        return;
    if (held_) {
        OVERLAPPED region = lockedRegion();
        UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &region);
    }
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    held_ = false;
}

#else

FileLock::FileLock(const QString& path) : file_(path)
{
    // A handle of its own: the lock lasts while the download's writing
    // handle is closed before the rename.
    held_ = file_.open(QIODevice::ReadOnly) && flock(file_.handle(), LOCK_EX | LOCK_NB) == 0;
}

void FileLock::release()
{
    file_.close(); // closing the handle ends its lock
    held_ = false;
}

#endif

FileLock::~FileLock()
{
    release();
}

void removePartialFiles(const QString& folder)
{
    const QString pattern = QStringLiteral(".*") + partialSuffix;
    const QDir dir(folder, pattern, QDir::NoSort, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : dir.entryList()) {
        const QString path = dir.filePath(name);
        if (QFile::exists(resumeRecordPath(path)))
            continue; // offered for Resume (interrupted_downloads.h)
        // Lives for one pass of the loop, so the lock still holds while the file is removed.
        const FileLock lock(path);
        if (lock.held())
            QFile::remove(path);
    }
}

void writeAll(QFile& file, const char* data, qsizetype size)
{
    while (size > 0) {
#ifdef Q_OS_WIN
        // _write takes an unsigned count and returns an int, so each call gets at most 1 GiB; a 3
        // GiB block takes at least three passes.
        const auto written = _write(file.handle(), data, unsigned(std::min<qsizetype>(size, 1 << 30)));
#else
        const auto written = ::write(file.handle(), data, size_t(size));
#endif
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes sets no errno, so it is reported as a full disk instead of
        // looping forever.
        if (written <= 0)
            throw PlatformError(QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
        data += written;
        size -= written;
    }
}

void syncAndClose(QFile& file)
{
    // The sync below works on the descriptor and sees only what has left QFile's own buffer.
    file.flush();
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = fsync(file.handle()) == 0;
#endif
    if (!synced)
        throw PlatformError(QString::fromLocal8Bit(std::strerror(errno)));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(file.errorString());
}

void replaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target. Both paths must be on the same file
    // system.
    std::filesystem::rename(filesystemPath(from), filesystemPath(to), error);
    if (error)
        throw PlatformError(QString::fromStdString(error.message()));
}

} // namespace tideglass
