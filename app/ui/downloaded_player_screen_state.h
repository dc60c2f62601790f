#pragma once
// The player screen's state: one player for one downloaded file, looping,
// with the Play/Pause action and the seek bar's numbers.

#include "platform/display_keep_awake.h"
#include "video_output/video_player.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class DownloadedPlayerScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString file MEMBER file_ NOTIFY fileChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileChanged)
    Q_PROPERTY(tideglass::VideoPlayer* player READ videoPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(bool showsPauseIcon READ showsPauseIcon NOTIFY playingChanged)
    Q_PROPERTY(int seekMaximum READ seekMaximum NOTIFY seekBarChanged)
    Q_PROPERTY(int seekValue READ seekValue NOTIFY seekBarChanged)

public:
    explicit DownloadedPlayerScreenState(QObject* parent = nullptr);
    ~DownloadedPlayerScreenState() override; // releases the player

    QString fileName() const;
    VideoPlayer* videoPlayer() const { return player_; }
    // Why there is no picture: the playback library could not be initialised,
    // or the file could not be opened or played.
    QString failureText() const { return failureText_; }
    // The player is playing, whatever started or paused it (this screen, the
    // video's keys or its own overlay, or playback starting by itself).
    bool showsPauseIcon() const { return player_ && player_->isPlaying(); }
    int seekMaximum() const { return seekMaximumFor(durationMs()); }
    int seekValue() const { return seekValueFor(positionMs(), durationMs()); }

    // The screen is shown for the first time: initialise the library, make the
    // player, loop it and open the file; playback starts by itself.
    Q_INVOKABLE void load();
    // Pauses a playing player, else plays; the icon follows at once (the
    // player takes the state asked for before the library confirms it).
    Q_INVOKABLE void onPlayPause();
    // The seek bar moved to a value in milliseconds.
    Q_INVOKABLE void onSeek(double milliseconds);

    // The seek bar's rules: whole milliseconds cut towards zero, a maximum of
    // at least 1, the value kept inside; a seek rounds halves away from zero.
    static int seekMaximumFor(double durationMs);
    static int seekValueFor(double positionMs, double durationMs);
    static qint64 seekTargetFor(double milliseconds);

signals:
    void fileChanged();
    void playerChanged();
    void failureTextChanged();
    void playingChanged();
    void seekBarChanged();

private:
    void showFailure(const QString& reason);
    double positionMs() const;
    double durationMs() const;

    QString file_;
    QPointer<VideoPlayer> player_;
    QString failureText_;
    DisplayKeepAwake keepAwake_;
};

} // namespace tideglass::ui
