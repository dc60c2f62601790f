#include "clipvale_repository.h"

#include "setter/lively_launcher.h"
#include "site/catalogue.h"

namespace tideglass {

Task<QList<Category>> ClipvaleRepository::fetchMainCategories(std::stop_token stop) const
{
    return site::fetchMainCategories(std::move(stop));
}

Task<QList<Wallpaper>> ClipvaleRepository::fetchWallpapers(std::optional<QString> tagSlug, std::stop_token stop) const
{
    return site::fetchWallpapers(std::move(tagSlug), std::move(stop));
}

Task<QList<Wallpaper>> ClipvaleRepository::fetchSearchWallpapers(QString query, std::stop_token stop) const
{
    return site::fetchSearchWallpapers(std::move(query), std::move(stop));
}

Task<QUrl> ClipvaleRepository::fetchDownloadLink(Wallpaper wallpaper, bool is4k, std::stop_token stop) const
{
    return site::fetchDownloadLink(std::move(wallpaper), is4k, std::move(stop));
}

Task<QString> ClipvaleRepository::downloadWallpaper(Wallpaper wallpaper, bool is4k) const
{
    return site::downloadWallpaper(std::move(wallpaper), is4k);
}

Task<QString> ClipvaleRepository::downloadWallpaper(Wallpaper wallpaper, bool is4k,
                                                    std::shared_ptr<DownloadControl> control) const
{
    return site::downloadWallpaper(std::move(wallpaper), is4k, std::move(control));
}

Task<void> ClipvaleRepository::removeOrphanedPartials() const
{
    return site::removeOrphanedPartials();
}

Task<std::vector<InterruptedDownload>> ClipvaleRepository::findInterruptedDownloads() const
{
    return site::findInterruptedDownloads();
}

Task<void> ClipvaleRepository::discardInterruptedDownload(QString partialPath) const
{
    return site::discardInterruptedDownload(std::move(partialPath));
}

Task<QString> ClipvaleRepository::getDownloadsFolder() const
{
    return site::getDownloadsFolder();
}

Task<QStringList> ClipvaleRepository::listDownloadedWallpapers() const
{
    return site::listDownloadedWallpapers();
}

Task<void> ClipvaleRepository::setAsWallpaperWithLively(QString file) const
{
    return setter::setAsWallpaperWithLively(std::make_shared<setter::SystemProcessRunner>(), std::move(file));
}

} // namespace tideglass
