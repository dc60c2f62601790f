#include "downloaded_pane_state.h"

#include "core/paths.h"
#include "message_host.h"
#include "pending_task.h"
#include "repository/clipvale_repository.h"

#include <QFileInfo>

namespace tideglass::ui {
namespace {

Task<void> setAndReport(QPointer<MessageHost> messages, QString file)
{
    try {
        if (messages)
            messages->show(QStringLiteral("Setting wallpaper with Lively..."));
        const ClipvaleRepository repository;
        co_await repository.setAsWallpaperWithLively(file);
        if (messages)
            messages->show(QStringLiteral("Wallpaper applied."));
    } catch (...) {
        // The failure's own text, with no words of ours in front of it.
        if (messages)
            messages->show(displayTextOf(std::current_exception()), true, DownloadedPaneState::setFailureDurationMs);
    }
}

} // namespace

void DownloadedPaneState::refresh()
{
    const ClipvaleRepository repository;
    PendingResult* next = followTask([&repository](std::stop_token) { return repository.listDownloadedWallpapers(); },
                                     [](const QStringList& files) { return QVariant(files); }, this);
    replacePendingResult(files_, next);
    emit filesChanged();
}

void DownloadedPaneState::setAsWallpaper(const QString& file)
{
    setAndReport(MessageHost::of(this), file).detach();
}

QString DownloadedPaneState::fileNameOf(const QString& path)
{
    return lastPathComponent(path);
}

} // namespace tideglass::ui
