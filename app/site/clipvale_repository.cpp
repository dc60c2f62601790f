/*
 * Passes calls on to free functions of the same names and keeps no state of its own. The methods
 * are plain functions, not coroutines: they return the callee's Task without awaiting it. The
 * namespace prefix is needed, as the bare name would find the member itself. The fetches give no
 * stop token, so they run with the default one, which cannot be stopped.
 */
#include "clipvale_repository.h"

#include "catalogue.h"
#include "setter/lively_launcher.h"

namespace tideglass {

Task<QList<Category>> ClipvaleRepository::fetchMainCategories() const
{
    return tideglass::fetchMainCategories();
}

Task<QList<Wallpaper>> ClipvaleRepository::fetchWallpapers(std::optional<QString> tagSlug) const
{
    return tideglass::fetchWallpapers(std::move(tagSlug));
}

Task<QList<Wallpaper>> ClipvaleRepository::fetchSearchWallpapers(QString query) const
{
    return tideglass::fetchSearchWallpapers(std::move(query));
}

Task<QString> ClipvaleRepository::downloadWallpaper(Wallpaper wallpaper, bool is4k) const
{
    return tideglass::downloadWallpaper(std::move(wallpaper), is4k);
}

Task<QString> ClipvaleRepository::downloadWallpaper(Wallpaper wallpaper, bool is4k,
                                                    std::shared_ptr<DownloadControl> control) const
{
    return tideglass::downloadWallpaper(std::move(wallpaper), is4k, std::move(control));
}

Task<void> ClipvaleRepository::removeOrphanedPartials() const
{
    return tideglass::removeOrphanedPartials();
}

Task<QString> ClipvaleRepository::getDownloadsFolder() const
{
    return tideglass::getDownloadsFolder();
}

Task<QStringList> ClipvaleRepository::listDownloadedWallpapers() const
{
    return tideglass::listDownloadedWallpapers();
}

Task<void> ClipvaleRepository::setAsWallpaperWithLively(QString file) const
{
    // The runner is handed over as a shared_ptr, so it can outlive this call while the task runs.
    return setter::setAsWallpaperWithLively(std::make_shared<setter::SystemProcessRunner>(), std::move(file));
}

} // namespace tideglass
