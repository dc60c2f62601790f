/*
 * Reads the site's pages into categories, listings and video links, and looks after downloads and
 * the partial files they leave. Page reads go through fetchPage; plain listings and searches
 * differ only in the PageRequest they hand to fetchListingPage. A download finds its link on the
 * detail page, then brings the resume records into line with what the attempt left in its
 * DownloadControl. Folder and record work is wrapped in lambdas for OnWorkerThread, which keeps
 * blocking calls off the awaiting thread.
 */
#include "catalogue.h"

#include "core/awaiters.h"
#include "core/failure.h"
#include "core/paths.h"
#include "core/text.h"
#include "downloads_store.h"
#include "file_names.h"
#include "interrupted_downloads.h"
#include "page_fetch.h"
#include "page_records.h"
#include "site_address.h"
#include "site_logging.h"
#include "video_download.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

namespace tideglass::site {

Task<QList<Category>> fetchMainCategories(std::stop_token stop)
{
    const HtmlDocument page = co_await fetchPage(homePageAddress(), QStringLiteral("Failed to load categories"), stop);
    co_return categoriesFromHomePage(page);
}

Task<ListingPage> fetchListingPage(PageRequest request, std::stop_token stop)
{
    // Times the fetch and the reading of the records together: 3,456,789 ns becomes 34 tenths and
    // is logged as 3.4 ms.
    QElapsedTimer clock;
    clock.start();
    const HtmlDocument page = co_await fetchPage(request.address, request.failureMessage, stop);
    // Reading the records of a listing (a thousand entries, say) happens off
    // the GUI thread too.
    auto read = [&page, &request] {
        // The captures by reference hold because page and request live in this coroutine's frame,
        // which stays suspended while the worker reads them.
        return ListingPage{wallpapersFromPage(page, request.filter),
                           nextPageAddress(page, request.address, request.number)};
    };
    ListingPage listing = co_await OnWorkerThread(read);
    // In tenths of a millisecond: a local site answers in a few.
    qCDebug(lcSite) << "Read page" << request.number << "in" << double(clock.nsecsElapsed() / 100'000) / 10
                    << "ms:" << listing.wallpapers.size() << "records";
    co_return listing;
}

// Gives the first page only and drops the next page's address; going further takes
// fetchListingPage.
Task<QList<Wallpaper>> fetchWallpapers(std::optional<QString> tagSlug, std::stop_token stop)
{
    PageRequest request = firstListingPage(tagSlug);
    const ListingPage first = co_await fetchListingPage(std::move(request), stop);
    co_return first.wallpapers;
}

Task<QList<Wallpaper>> fetchSearchWallpapers(QString query, std::stop_token stop)
{
    const QString searched = trimmed(query);
    // A query of nothing but spaces gives an empty list without a request.
    if (searched.isEmpty())
        co_return QList<Wallpaper>();
    PageRequest request = firstSearchPage(searched);
    const ListingPage first = co_await fetchListingPage(std::move(request), stop);
    co_return first.wallpapers;
}

Task<QUrl> fetchDownloadLink(Wallpaper wallpaper, bool is4k, std::stop_token stop)
{
    const HtmlDocument page =
        co_await fetchPage(wallpaper.pageUrl(), QStringLiteral("Failed to open wallpaper detail page"), stop);
    // The href is joined to the base address as text, not resolved against the page's own address.
    co_return parseAddress(siteBaseUrl() + escapedAsBrowsersDo(downloadLinkHref(page, is4k)));
}

namespace {

// After an attempt: the partial file it kept gets a record, so that a later
// run can offer to resume it; the record of a partial file that is gone
// (saved, cancelled, started over) goes too.
void keepResumeRecordCurrent(const InterruptedDownload& kept, const QString& partialBefore)
{
    // If a retry began with partial file A and ended with B, A's record goes and B's is written;
    // if it ended with none, A's record just goes.
    if (!partialBefore.isEmpty() && partialBefore != kept.partialPath)
        removeResumeRecord(partialBefore);
    if (kept.partialPath.isEmpty())
        return;
    // Only logged, because an exception from here would replace the outcome of the download
    // itself, its path or its failure.
    try {
        writeResumeRecord(kept);
    } catch (const PlatformError& error) {
        qCWarning(lcDownloads) << "The partial file cannot be offered for Resume later:" << error.displayText();
    }
}

} // namespace

Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k, std::shared_ptr<DownloadControl> control)
{
    control->resetCancel();
    // Copied before the attempt, which may change control->partialPath.
    const QString partialBefore = control->partialPath;
    std::exception_ptr failure;
    QString path;
    try {
        const QUrl link = co_await fetchDownloadLink(wallpaper, is4k);
        const QString fileName = wallpaperFileName(wallpaper.title(), is4k);
        path = co_await downloadVideo(link, fileName, control);
    } catch (...) {
        // A handler cannot contain co_await, so the failure is held until the record is updated,
        // then rethrown.
        failure = std::current_exception();
    }
    // Copies the control's fields before the switch of threads, as only its cancel flag may be
    // shared between them.
    auto updateRecord = [kept = InterruptedDownload{control->partialPath, wallpaper, is4k, control->resumeProof},
                         partialBefore] { keepResumeRecordCurrent(kept, partialBefore); };
    co_await OnWorkerThread(updateRecord);
    if (failure)
        std::rethrow_exception(failure);
    co_return path;
}

Task<QString> downloadWallpaper(Wallpaper wallpaper, bool is4k)
{
    // Without a control nobody can retry, so a kept partial file would only
    // be left behind.
    const auto control = std::make_shared<DownloadControl>();
    try {
        const QString path = co_await downloadWallpaper(std::move(wallpaper), is4k, control);
        co_return path;
    } catch (...) {
        // The qualified name picks the blocking function; unqualified, it would be this
        // namespace's coroutine, which cannot be awaited in a handler.
        if (!control->partialPath.isEmpty())
            tideglass::discardInterruptedDownload(control->partialPath);
        throw;
    }
}

Task<void> removeOrphanedPartials()
{
    auto removeAll = [] {
        try {
            removePartialFiles(downloadsFolderPath());
        } catch (const PlatformError&) {
            // No known folder: no partial files either.
        }
    };
    co_await OnWorkerThread(removeAll);
}

Task<std::vector<InterruptedDownload>> findInterruptedDownloads()
{
    auto findAll = [] {
        try {
            return tideglass::findInterruptedDownloads(downloadsFolderPath());
        } catch (const PlatformError&) {
            // The type is spelled out because both returns must deduce the same one.
            return std::vector<InterruptedDownload>(); // no known folder
        }
    };
    const std::vector<InterruptedDownload> found = co_await OnWorkerThread(findAll);
    co_return found;
}

Task<void> discardInterruptedDownload(QString partialPath)
{
    auto discard = [partialPath] { tideglass::discardInterruptedDownload(partialPath); };
    co_await OnWorkerThread(discard);
}

Task<QString> getDownloadsFolder()
{
    const QString folder = co_await OnWorkerThread(ensureDownloadsFolder);
    co_return folder;
}

Task<QStringList> listDownloadedWallpapers()
{
    // Creates a missing folder first, so that it lists as empty.
    auto listFolder = [] { return listVideoFiles(ensureDownloadsFolder()); };
    const QStringList files = co_await OnWorkerThread(listFolder);
    co_return files;
}

} // namespace tideglass::site
