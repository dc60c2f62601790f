#pragma once
// The detail screen's state: its download action, which the window's
// download list runs, and the wallpaper's HD clip playing muted in a loop in
// place of its still preview.

#include "video_output/video_player.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <stop_token>

namespace tideglass::ui {

class WallpaperDetailScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant wallpaper MEMBER wallpaper_ NOTIFY wallpaperChanged)
    Q_PROPERTY(tideglass::VideoPlayer* motionPlayer READ motionPlayer NOTIFY motionPlayerChanged)
    Q_PROPERTY(bool motionShown READ motionShown NOTIFY motionShownChanged)

public:
    // How long the screen is shown before its clip is looked up: a screen
    // passed through on the way elsewhere costs the site nothing.
    static constexpr int motionDelayMs = 500;

    explicit WallpaperDetailScreenState(QObject* parent = nullptr);
    ~WallpaperDetailScreenState() override; // stops the clip

    // The player of the clip, once its link is known; null before, after a
    // failure and once the screen is left.
    VideoPlayer* motionPlayer() const { return player_; }
    // The clip's first frame is drawn: the still can give way to it.
    bool motionShown() const { return player_ && player_->isFrameShown(); }

    Q_INVOKABLE void download(bool is4k);
    // The screen is shown: motionDelayMs later the HD link is looked up and
    // its clip played. A failure anywhere leaves the still, saying nothing.
    Q_INVOKABLE void showMotion();
    // The screen is being left: the lookup or the stream stops at once, and
    // the still is back.
    Q_INVOKABLE void stopMotion();

    // The HD clip's address is known. GUI thread only.
    void playMotion(const QUrl& clip);

signals:
    void wallpaperChanged();
    void motionPlayerChanged();
    void motionShownChanged();

private:
    void lookUpMotion();
    void dropPlayer();

    QVariant wallpaper_;
    QTimer motionDelay_;
    std::stop_source lookup_;
    QPointer<VideoPlayer> player_;
};

} // namespace tideglass::ui
