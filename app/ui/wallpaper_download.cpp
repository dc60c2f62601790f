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

void startWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                            const Wallpaper& wallpaper, bool is4k)
{
    // Without a window's list (no engine) the download still runs, unwatched.
    const DownloadAttempt attempt = downloads
                                        ? downloads->add(wallpaper, is4k)
                                        : DownloadAttempt{0, wallpaper, is4k, std::make_shared<DownloadControl>()};
    runWallpaperDownload(std::move(messages), std::move(downloads), attempt);
}

void runWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                          const DownloadAttempt& attempt)
{
    downloadAndReport(std::move(messages), std::move(downloads), attempt).detach();
}

void WallpaperDetailScreenState::download(bool is4k)
{
    startWallpaperDownload(MessageHost::of(this), DownloadList::of(this), wallpaper_.value<Wallpaper>(), is4k);
}

void WallpaperCardActions::download(const QVariant& wallpaper, bool is4k)
{
    startWallpaperDownload(MessageHost::of(this), DownloadList::of(this), wallpaper.value<Wallpaper>(), is4k);
}

} // namespace tideglass::ui
