#pragma once
// A window holding one VideoOutput bound to a silent VideoPlayer, as the
// player screen has them.

#include "video_output/video_output.h"
#include "video_output/video_player.h"

#include <QImage>
#include <QQuickView>

#include <memory>

namespace tideglass::test {

// The full path of a clip that the video_test_clip fixture generated.
QString testClip(const QString& name);
// The 3 s, 640x360 test pattern.
QString patternClip();

class VideoScene {
public:
    explicit VideoScene(QSize size = QSize(640, 360));
    ~VideoScene();

    QQuickView& view() { return view_; }
    VideoOutput* output() const { return output_; }
    VideoPlayer* player() const { return player_.get(); }

    // Shows the window and waits until it is exposed.
    bool show();
    // A new silent player for the output; the old one is released first.
    VideoPlayer* replacePlayer();
    // Loop mode single, then the file, as the player screen asks.
    void play(const QString& path);
    QImage grab() { return view_.grabWindow(); }
    // A key pressed while the output has the focus. Sent to the item itself:
    // other tests' windows on the same X server may hold the keyboard.
    void pressKey(Qt::Key key);

private:
    QQuickView view_;
    VideoOutput* output_ = nullptr;
    std::unique_ptr<VideoPlayer> player_;
};

// Whether two colours differ by at most `tolerance` in each channel.
bool colourNear(QColor actual, QColor expected, int tolerance = 48);

} // namespace tideglass::test
