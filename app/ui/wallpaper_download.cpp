#include "wallpaper_download.h"

#include "core/failure.h"
#include "message_host.h"
#include "site/clipvale_repository.h"

namespace tideglass::ui {
namespace {

constexpr int failureDurationMs = MessageHost::defaultDurationMs;

void say(const QPointer<MessageHost>& messages, const QString& text, bool failure = false)
{
    if (messages)
        messages->show(text, failure, failure ? failureDurationMs : MessageHost::defaultDurationMs);
}

Task<void> downloadAndReport(QPointer<MessageHost> messages, Wallpaper wallpaper, bool is4k)
{
    try {
        say(messages, QStringLiteral("Downloading %1 wallpaper...").arg(is4k ? "4K" : "HD"));
        const ClipvaleRepository repository;
        const QString saved = co_await repository.downloadWallpaper(wallpaper, is4k);
        say(messages, QStringLiteral("Saved to ") + saved);
    } catch (...) {
        say(messages, QStringLiteral("Download failed: ") + displayTextOf(std::current_exception()), true);
    }
}

} // namespace

void startWallpaperDownload(QPointer<MessageHost> messages, const Wallpaper& wallpaper, bool is4k)
{
    downloadAndReport(std::move(messages), wallpaper, is4k).detach();
}

void WallpaperDetailScreenState::download(bool is4k)
{
    startWallpaperDownload(MessageHost::of(this), wallpaper_.value<Wallpaper>(), is4k);
}

void WallpaperCardActions::download(const QVariant& wallpaper, bool is4k)
{
    startWallpaperDownload(MessageHost::of(this), wallpaper.value<Wallpaper>(), is4k);
}

} // namespace tideglass::ui
