/*
 * Forwards each request to the site, the trash functions, the video summary or the Lively
 * launcher. Most methods are plain functions that hand back the site's own task, moving their
 * by-value arguments into it. The coroutines here are the ones that put blocking work on another
 * thread or have a step to do after the wait. No state is kept between calls.
 */
#include "clipvale_repository.h"

#include "core/awaiters.h"
#include "setter/last_wallpaper.h"
#include "setter/lively_launcher.h"
#include "site/catalogue.h"
#include "site/file_trash.h"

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

Task<ListingPage> ClipvaleRepository::fetchListingPage(PageRequest request, std::stop_token stop) const
{
    return site::fetchListingPage(std::move(request), std::move(stop));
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

// The cache folder may be read on the GUI thread only, so the lambda's capture takes it before the
// work changes threads; this coroutine must therefore start on the GUI thread.
Task<VideoSummary> ClipvaleRepository::summarizeDownloadedWallpaper(QString file, std::stop_token stop) const
{
    // Decoding may take long on a busy machine: never on the shared pool.
    auto summarize = [file, cacheFolder = thumbnailCacheFolder()] {
        // Asked for inside the lambda, because the token belongs to the thread that runs it, not
        // to the one that creates it.
        return summarizeVideo(file, cacheFolder, stopTokenOfThisThread());
    };
    const VideoSummary summary = co_await OnThreadOfItsOwn(std::move(summarize), std::move(stop));
    co_return summary;
}

Task<QString> ClipvaleRepository::moveToTrash(QString file) const
{
    // Moving, restoring and deleting are blocking disk work, so each goes to a worker thread. The
    // lambda holds its own copy of the path and does not lean on the coroutine's parameters.
    auto move = [file] { return moveFileToTrash(file); };
    const QString pathInTrash = co_await OnWorkerThread(std::move(move));
    co_return pathInTrash;
}

Task<void> ClipvaleRepository::restoreFromTrash(QString pathInTrash, QString file) const
{
    auto restore = [pathInTrash, file] { restoreFileFromTrash(pathInTrash, file); };
    co_await OnWorkerThread(std::move(restore));
}

// Yields no path, unlike moveToTrash, so there is nothing to hand to restoreFromTrash afterwards.
Task<void> ClipvaleRepository::deleteForGood(QString file) const
{
    auto remove = [file] { deleteFileForGood(file); };
    co_await OnWorkerThread(std::move(remove));
}

Task<void> ClipvaleRepository::setAsWallpaperWithLively(QString file) const
{
    auto runner = std::make_shared<setter::SystemProcessRunner>();
    // The file is passed on without a move because it is needed again below.
    co_await setter::setAsWallpaperWithLively(std::move(runner), file);
    // Reached only when the wait ends without an exception, so a failed attempt leaves the
    // previously remembered wallpaper in place.
    setter::rememberLastWallpaper(file);
}

QString ClipvaleRepository::lastSetWallpaper() const
{
    return setter::lastWallpaper();
}

} // namespace tideglass
