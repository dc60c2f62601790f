#pragma once
// The catalogue reads and the download, as coroutines over the site.

#include "core/task.h"
#include "download_control.h"
#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tideglass {

Task<QList<Category>> fetchMainCategories();
Task<QList<Wallpaper>> fetchWallpapers(std::optional<QString> tagSlug);
Task<QList<Wallpaper>> fetchSearchWallpapers(QString query);

Task<QUrl> fetchDownloadLink(QString pageUrl, bool is4k);
Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k);
Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k, std::shared_ptr<DownloadControl> control);
Task<void> removeOrphanedPartials();
Task<QString> getDownloadsFolder();
Task<QStringList> listDownloadedWallpapers();

} // namespace tideglass
