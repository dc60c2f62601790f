#include "file_trash.h"

#include "core/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    QFile moved(file);
    if (!moved.moveToTrash())
        throw PlatformError(moved.errorString());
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
