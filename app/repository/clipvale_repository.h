#pragma once
// The application's one service object over the wallpaper site, the
// downloads folder and Lively Wallpaper: the screens, the command line and
// the tests all go through it. It holds no data: every call goes to the site
// or the disk afresh, and any number of calls may run at once.

#include "core/task.h"
#include "media/video_summary.h"
#include "site/download_control.h"
#include "site/interrupted_downloads.h"
#include "site/listing_pages.h"
#include "site/records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <stop_token>

namespace tideglass {

class ClipvaleRepository {
public:
    // The reads end with Cancelled once their `stop` is requested, and their
    // transfers with them.

    // The site's categories, sorted by name.
    Task<QList<Category>> fetchMainCategories(std::stop_token stop = {}) const;
    // The first listing page of a tag, or of all wallpapers without one.
    Task<QList<Wallpaper>> fetchWallpapers(std::optional<QString> tagSlug = std::nullopt,
                                           std::stop_token stop = {}) const;
    // The first page of search results; an empty list at once for blank text.
    Task<QList<Wallpaper>> fetchSearchWallpapers(QString query, std::stop_token stop = {}) const;
    // Any page of a listing or of search results, read as the request says,
    // with the address of the page after it (see site/listing_pages.h).
    Task<ListingPage> fetchListingPage(PageRequest request, std::stop_token stop = {}) const;

    // The address of the wallpaper's video in the quality, as its download
    // looks it up (the detail page's link); nothing is downloaded.
    Task<QUrl> fetchDownloadLink(Wallpaper wallpaper, bool is4k, std::stop_token stop = {}) const;
    // Downloads the wallpaper's video in the quality; yields the file's path.
    Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k) const;
    // The same, watched and steered through control; passing the control of a
    // failed attempt again resumes its partial file where the site allows it.
    Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k, std::shared_ptr<DownloadControl> control) const;
    // Removes the partial files that downloads of earlier runs left in the
    // downloads folder; to be called at start, before any download. Never fails.
    Task<void> removeOrphanedPartials() const;
    // The downloads that earlier runs left unfinished, with their kept parts
    // (never fails), and the deletion of one of those parts.
    Task<std::vector<InterruptedDownload>> findInterruptedDownloads() const;
    Task<void> discardInterruptedDownload(QString partialPath) const;
    // The downloads folder, created if missing.
    Task<QString> getDownloadsFolder() const;
    // The downloaded videos, newest first.
    Task<QStringList> listDownloadedWallpapers() const;

    // A downloaded video's thumbnail, picture size and length, or that it
    // cannot be played: kept from an earlier look at the same file, else made
    // by decoding it on a thread of its own. Ends early, as not playable,
    // once `stop` is requested.
    Task<VideoSummary> summarizeDownloadedWallpaper(QString file, std::stop_token stop = {}) const;
    // Moves a downloaded file into the Recycle Bin or the trash; yields its
    // path there. Fails with the system's text where there is no trash.
    Task<QString> moveToTrash(QString file) const;
    // Puts a file moved by moveToTrash back at its old path.
    Task<void> restoreFromTrash(QString pathInTrash, QString file) const;
    // Deletes a downloaded file for good.
    Task<void> deleteForGood(QString file) const;

    // Makes the video file the desktop wallpaper through Lively Wallpaper,
    // and remembers it as the last one set.
    Task<void> setAsWallpaperWithLively(QString file) const;
    // The file last set as the wallpaper; empty when none was.
    QString lastSetWallpaper() const;
};

} // namespace tideglass
