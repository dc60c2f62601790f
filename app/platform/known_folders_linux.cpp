#include "known_folders.h"

#include "core/failure.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tideglass {

QString downloadsOrDocumentsFolder()
{
    // The XDG Downloads folder counts only when it exists; Documents is then
    // where the downloads go (its subfolder is created on demand).
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents;
    throw PlatformError(QStringLiteral("Unable to get application documents directory"));
}

} // namespace tideglass
