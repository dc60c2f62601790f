#include "wallpaper_detail_screen_state.h"

#include "core/failure.h"
#include "download_list.h"
#include "repository/clipvale_repository.h"
#include "ui_logging.h"

namespace tideglass::ui {
namespace {

// The moving preview is a nicety: whatever goes wrong only leaves the still.
Task<void> lookUpAndPlay(QPointer<WallpaperDetailScreenState> screen, Wallpaper wallpaper, std::stop_token stop)
{
    try {
        const ClipvaleRepository repository;
        const QUrl clip = co_await repository.fetchDownloadLink(std::move(wallpaper), false, stop);
        if (screen && !stop.stop_requested())
            screen->playMotion(clip);
    } catch (...) {
        qCDebug(lcUi).noquote() << "No moving preview:" << displayTextOf(std::current_exception());
    }
}

} // namespace

WallpaperDetailScreenState::WallpaperDetailScreenState(QObject* parent) : QObject(parent)
{
    motionDelay_.setSingleShot(true);
    motionDelay_.setInterval(motionDelayMs);
    connect(&motionDelay_, &QTimer::timeout, this, &WallpaperDetailScreenState::lookUpMotion);
}

WallpaperDetailScreenState::~WallpaperDetailScreenState()
{
    stopMotion();
}

void WallpaperDetailScreenState::download(bool is4k)
{
    if (const QPointer<DownloadList> downloads = DownloadList::of(this))
        downloads->download(wallpaper_, is4k);
}

void WallpaperDetailScreenState::showMotion()
{
    stopMotion();
    motionDelay_.start();
}

void WallpaperDetailScreenState::stopMotion()
{
    motionDelay_.stop();
    lookup_.request_stop(); // its completion, if it comes, is dropped
    dropPlayer();
}

void WallpaperDetailScreenState::lookUpMotion()
{
    if (!wallpaper_.canConvert<Wallpaper>())
        return;
    lookup_ = std::stop_source();
    lookUpAndPlay(this, wallpaper_.value<Wallpaper>(), lookup_.get_token()).detach();
}

void WallpaperDetailScreenState::playMotion(const QUrl& clip)
{
    if (player_)
        return;
    player_ = new VideoPlayer(this);
    if (!player_->isAvailable()) {
        qCDebug(lcUi).noquote() << "No moving preview:" << player_->errorString();
        dropPlayer();
        return;
    }
    connect(player_, &VideoPlayer::frameShownChanged, this, &WallpaperDetailScreenState::motionShownChanged);
    connect(player_, &VideoPlayer::openFailed, this, [this](const QString& error) {
        qCDebug(lcUi).noquote() << "No moving preview:" << error;
        dropPlayer();
    });
    player_->setMuted(true);
    player_->setAudioOutput(QStringLiteral("null")); // and no sound device is opened
    player_->setLoopSingle();
    player_->openStream(clip);
    emit motionPlayerChanged(); // the view binds its video output to the player now
}

// The player goes at once, not at the next turn of the event loop: its
// stream stops with it.
void WallpaperDetailScreenState::dropPlayer()
{
    VideoPlayer* player = player_;
    if (!player)
        return;
    const bool wasShown = motionShown();
    player_ = nullptr;
    player->disconnect(this);
    player->release();
    player->deleteLater();
    if (wasShown)
        emit motionShownChanged();
    emit motionPlayerChanged();
}

} // namespace tideglass::ui
