/*
 * Runs one download as a detached coroutine and reports its start and its end. The message bar
 * gets its texts through say(), and the download list is told the outcome under the attempt's id.
 * Either may be destroyed while the download runs, so both are held as QPointer and tested at each
 * use.
 */
#include "wallpaper_download.h"

#include "core/failure.h"
#include "download_list.h"
#include "message_host.h"
#include "repository/clipvale_repository.h"

namespace tideglass::ui {
namespace {

void say(const QPointer<MessageHost>& messages, const QString& text, bool failure = false)
{
    if (messages)
        messages->show(text, failure);
}

// The parameters are copies kept in the coroutine's frame: a reference to the caller's attempt
// could dangle once the coroutine is suspended.
Task<void> downloadAndReport(QPointer<MessageHost> messages, QPointer<DownloadList> downloads, DownloadAttempt attempt)
{
    try {
        say(messages, QStringLiteral("Downloading %1 wallpaper...").arg(attempt.is4k ? "4K" : "HD"));
        const ClipvaleRepository repository;
        const QString saved = co_await repository.downloadWallpaper(attempt.wallpaper, attempt.is4k, attempt.control);
        if (downloads)
            downloads->markSaved(attempt.id, saved);
        say(messages, QStringLiteral("Saved to ") + saved);
    } catch (const DownloadCancelled&) {
        // The user's own doing: the row says so, the message bar stays quiet.
        if (downloads)
            downloads->markCancelled(attempt.id);
    } catch (...) {
        const QString failure = displayTextOf(std::current_exception());
        if (downloads)
            downloads->markFailed(attempt.id, failure);
        say(messages, QStringLiteral("Download failed: ") + failure, true);
    }
}

} // namespace

void runWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                          const DownloadAttempt& attempt)
{
    downloadAndReport(std::move(messages), std::move(downloads), attempt).detach();
}

} // namespace tideglass::ui
