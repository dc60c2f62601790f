#include "file_trash.h"

#include "core/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tideglass {
namespace {

// Where the trash keeps what it knows of a trashed file (its old path and
// the time), which must go with the file when it comes back.
QString trashNoteOf(const QString& pathInTrash)
{
    const QFileInfo trashed(pathInTrash);
#ifdef Q_OS_WIN
    // The Recycle Bin keeps "$I…" beside the file "$R…".
    QString name = trashed.fileName();
    if (!name.startsWith(QLatin1String("$R")))
        return {};
    name[1] = QLatin1Char('I');
    return trashed.dir().filePath(name);
#else
    // Trash/files/NAME comes with Trash/info/NAME.trashinfo.
    QDir trash = trashed.dir();
    if (trash.dirName() != QLatin1String("files") || !trash.cdUp())
        return {};
    return trash.filePath(QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo"));
#endif
}

} // namespace

QString moveFileToTrash(const QString& file)
{
#ifndef Q_OS_WIN
    // Qt makes the home trash only inside an existing data folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    QFile moved(file);
    if (!moved.moveToTrash())
        throw PlatformError(moved.errorString().isEmpty() ? QStringLiteral("Cannot move %1 to the trash").arg(file)
                                                          : moved.errorString());
    if (QDir::isRelativePath(moved.fileName())) {
        // Finding no trash, Qt 6.4 moves the file under the working folder
        // instead: it goes back, and there is no trash for it.
        restoreFileFromTrash(moved.fileName(), file);
        QDir().rmdir(QStringLiteral("files"));
        QDir().rmdir(QStringLiteral("info"));
        throw PlatformError(QStringLiteral("There is no trash for %1").arg(QDir::toNativeSeparators(file)));
    }
    return moved.fileName();
}

void restoreFileFromTrash(const QString& pathInTrash, const QString& file)
{
    QFile trashed(pathInTrash);
    if (QFileInfo::exists(file))
        throw PlatformError(QStringLiteral("%1 exists again and stays as it is").arg(QDir::toNativeSeparators(file)));
    if (!trashed.rename(file))
        throw PlatformError(trashed.errorString());
    if (const QString note = trashNoteOf(pathInTrash); !note.isEmpty())
        QFile::remove(note);
}

void deleteFileForGood(const QString& file)
{
    QFile removed(file);
    if (!removed.remove())
        throw PlatformError(removed.errorString());
}

} // namespace tideglass
