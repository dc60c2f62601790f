#include "downloads_store.h"

#include "core/failure.h"
#include "core/paths.h"
#include "platform/known_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace tideglass {
namespace {

const QString downloadsFolderName = QStringLiteral("Orvik4kWallpaper");

void ensureFolder(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw PlatformError(QStringLiteral("Cannot create folder %1").arg(path));
}

} // namespace

QString ensureDownloadsFolder()
{
    const QString folder = joinPath(QDir::toNativeSeparators(downloadsOrDocumentsFolder()), downloadsFolderName);
    ensureFolder(folder);
    return folder;
}

QStringList listVideoFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        throw PlatformError(QStringLiteral("Cannot list folder %1").arg(folder));
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files.removeIf([](const QFileInfo& file) { return !file.filePath().toLower().endsWith(QLatin1String(".mp4")); });
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& file : files)
        paths.append(joinPath(folder, file.fileName()));
    return paths;
}

void writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    ensureFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(file.errorString());
    // Without a commit QSaveFile removes its temporary file when it goes away.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(file.errorString());
}

} // namespace tideglass
