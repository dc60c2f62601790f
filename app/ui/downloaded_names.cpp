/*
 * Keeps a set of the file names in the downloads folder and answers from it, without touching the
 * disk, which qualities of a title are there. A change reported by the watcher starts a timer,
 * whose timeout reads the folder again. Each reading also decides what to watch next and signals
 * only when the set of names differs.
 */
#include "downloaded_names.h"

#include "site/downloads_store.h"
#include "site/file_names.h"
#include "window_singleton.h"

#include <QDir>
#include <QFileInfo>

namespace tideglass::ui {

DownloadedNames::DownloadedNames(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(folderSettleMs);
    connect(&settle_, &QTimer::timeout, this, &DownloadedNames::rescan);
    // Each change starts the running timer afresh, so the folder is read 250 ms after the last
    // change of a burst.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    rescan();
}

QString DownloadedNames::qualitiesOf(const QString& title) const
{
    QStringList qualities;
    if (names_.contains(downloadedFileName(folder_, title, false)))
        qualities << QStringLiteral("HD");
    if (names_.contains(downloadedFileName(folder_, title, true)))
        qualities << QStringLiteral("4K");
    return qualities.join(QStringLiteral(" \u00B7 "));
}

QPointer<DownloadedNames> DownloadedNames::of(const QObject* object)
{
    return windowSingleton<DownloadedNames>(object, "DownloadedNames");
}

void DownloadedNames::rescan()
{
    try {
        folder_ = downloadsFolderPath();
    } catch (...) {
        folder_.clear(); // no known folder: nothing is downloaded
    }
    const QDir folder(folder_);
    QSet<QString> names;
    if (!folder_.isEmpty()) {
        const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
        names = QSet<QString>(entries.begin(), entries.end());
    }
    // The folder itself, or the one it will be made in.
    const QString watched = folder.exists() ? folder_ : QFileInfo(folder_).absolutePath();
    // While the folder is missing its parent is watched; once the folder appears, the parent's
    // change leads here and the watch moves to the folder itself. An empty folder_ drops the watch
    // and adds none.
    if (!watcher_.directories().isEmpty() && watcher_.directories() != QStringList{watched})
        watcher_.removePaths(watcher_.directories());
    if (!folder_.isEmpty() && watcher_.directories().isEmpty() && QFileInfo::exists(watched))
        watcher_.addPath(watched);
    if (names != names_) {
        names_ = std::move(names);
        emit changed();
    }
}

} // namespace tideglass::ui
