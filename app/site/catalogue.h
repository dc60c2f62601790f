#pragma once
// The catalogue reads, the downloads and the downloads folder, as coroutines
// over the site's pages and files. The rest of the application reaches them
// through ClipvaleRepository (repository/clipvale_repository.h) only.

#include "core/task.h"
#include "download_control.h"
#include "interrupted_downloads.h"
#include "listing_pages.h"
#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <stop_token>

namespace tideglass::site {

// Each read ends with Cancelled once `stop` is requested, its transfer too.
Task<QList<Category>> fetchMainCategories(std::stop_token stop = {});
Task<QList<Wallpaper>> fetchWallpapers(std::optional<QString> tagSlug, std::stop_token stop = {});
Task<QList<Wallpaper>> fetchSearchWallpapers(QString query, std::stop_token stop = {});
// Any page of a listing or of search results, with where the next one is.
Task<ListingPage> fetchListingPage(PageRequest request, std::stop_token stop = {});

// The address of the wallpaper's video in the quality, from its detail page.
Task<QUrl> fetchDownloadLink(Wallpaper wallpaper, bool is4k, std::stop_token stop = {});
Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k);
Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k, std::shared_ptr<DownloadControl> control);
Task<void> removeOrphanedPartials();
// The downloads that earlier runs left unfinished, oldest first (see
// interrupted_downloads.h). Never fails: no folder holds none.
Task<std::vector<InterruptedDownload>> findInterruptedDownloads();
// Deletes an interrupted download's kept part and its record.
Task<void> discardInterruptedDownload(QString partialPath);
Task<QString> getDownloadsFolder();
Task<QStringList> listDownloadedWallpapers();

} // namespace tideglass::site
