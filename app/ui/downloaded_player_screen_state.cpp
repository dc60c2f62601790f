/*
 * Creates the player once, on load(), and passes its signals on as the properties of the play
 * button, the seek bar and the failure text. While the player plays, the display is kept awake.
 * Positions arrive as fractional milliseconds and are turned into whole numbers by the three
 * static seek functions; before the player exists they work from 0.
 */
#include "downloaded_player_screen_state.h"

#include "core/paths.h"
#include "video_libs/playback_library.h"
#include "video_output/video_player.h"

#include <algorithm>
#include <cmath>

namespace tideglass::ui {

DownloadedPlayerScreenState::DownloadedPlayerScreenState(QObject* parent) : QObject(parent) {}

DownloadedPlayerScreenState::~DownloadedPlayerScreenState()
{
    // Ends the hold on the display here, as no further playingChanged handler of this object will
    // do it.
    keepAwake_.setPlaying(false);
    if (player_)
        player_->release(); // not waited for
}

QString DownloadedPlayerScreenState::fileName() const
{
    return lastPathComponent(file_);
}

void DownloadedPlayerScreenState::load()
{
    // A failure of the library also counts as loaded, so a later call does not try again.
    if (player_ || !failureText_.isEmpty())
        return; // set once, never replaced
    QString error;
    if (!initializePlaybackLibrary(&error)) {
        showFailure(error);
        return;
    }
    player_ = new VideoPlayer(this);
    connect(player_, &VideoPlayer::playingChanged, this, [this] {
        keepAwake_.setPlaying(player_->isPlaying());
        emit playingChanged();
    });
    connect(player_, &VideoPlayer::positionMsChanged, this, &DownloadedPlayerScreenState::seekBarChanged);
    connect(player_, &VideoPlayer::durationMsChanged, this, &DownloadedPlayerScreenState::seekBarChanged);
    // A file deleted after the listing, or one that is no video, would leave
    // the picture black: the player's reason is shown over it instead.
    connect(player_, &VideoPlayer::openFailed, this, &DownloadedPlayerScreenState::showFailure);
    // Must come before open(), so that the video output is attached by the time the file starts to
    // play.
    emit playerChanged(); // the view binds its video output to the player now
    player_->setLoopSingle();
    player_->open(file_);
}

void DownloadedPlayerScreenState::showFailure(const QString& reason)
{
    failureText_ = QStringLiteral("The video cannot be played: ") + reason;
    emit failureTextChanged();
}

void DownloadedPlayerScreenState::onPlayPause()
{
    if (!player_)
        return;
    player_->togglePlayPause();
}

void DownloadedPlayerScreenState::onSeek(double milliseconds)
{
    if (player_)
        player_->seekTo(double(seekTargetFor(milliseconds)));
}

int DownloadedPlayerScreenState::seekMaximumFor(double durationMs)
{
    // A length still unknown (0) or below one millisecond gives 1, so the bar's range is never
    // empty: 0.6 gives 1, 12345.9 gives 12345.
    const int duration = int(std::trunc(durationMs));
    return duration == 0 ? 1 : duration;
}

int DownloadedPlayerScreenState::seekValueFor(double positionMs, double durationMs)
{
    // Position and maximum are both cut to whole numbers, so a position slightly past the end
    // stays on the bar: 12500.7 of 12345.9 gives 12345.
    return std::clamp(int(std::trunc(positionMs)), 0, seekMaximumFor(durationMs));
}

qint64 DownloadedPlayerScreenState::seekTargetFor(double milliseconds)
{
    // For example, 1500.5 gives 1501 and 1500.4 gives 1500.
    return std::llround(milliseconds); // halves away from zero
}

double DownloadedPlayerScreenState::positionMs() const
{
    return player_ ? player_->positionMs() : 0;
}

double DownloadedPlayerScreenState::durationMs() const
{
    return player_ ? player_->durationMs() : 0;
}

} // namespace tideglass::ui
