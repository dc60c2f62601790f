#pragma once
// The Qt Quick item that shows a VideoPlayer's frames: mpv renders into the
// item's framebuffer, the picture fitted inside with its aspect ratio kept,
// centred, black around. On top sits the desktop overlay (seek bar,
// play/pause, volume, elapsed and total time, full screen), shown when the
// pointer moves over the video and hidden three seconds after it last moved.
// With the focus, keys drive the player: space play/pause, left/right seek
// five seconds, up/down volume, F full screen, Escape leaves full screen.
// Full screen belongs to the video: the window gets back the state it had
// before (normal or maximised) when full screen is left, when the item leaves
// the window and when it is destroyed. Made with interactive false, it shows
// the picture alone: no overlay, and the pointer and keys pass through.

#include "video_output/export.h"
#include "video_output/video_player.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tideglass {

class MpvCore;
class OutputRelay;

class TIDEGLASS_VIDEO_OUTPUT_API VideoOutput : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tideglass::VideoPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool overlayVisible READ isOverlayVisible NOTIFY overlayVisibleChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive NOTIFY interactiveChanged)

public:
    static constexpr int overlayHideDelayMs = 3000;
    static constexpr double seekStepMs = 5000;
    static constexpr double volumeStep = 5;

    explicit VideoOutput(QQuickItem* parent = nullptr);
    ~VideoOutput() override;

    VideoPlayer* player() const { return player_; }
    void setPlayer(VideoPlayer* player);

    bool isOverlayVisible() const { return overlayVisible_; }
    // Set once, when the item is made: the overlay is made with it or never.
    bool isInteractive() const { return interactive_; }
    void setInteractive(bool interactive);
    bool isFullScreen() const;

    Renderer* createRenderer() const override;

    // Shows the overlay and restarts its three seconds.
    Q_INVOKABLE void showOverlay();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void enterFullScreen();
    Q_INVOKABLE void leaveFullScreen();
    // A time as the overlay writes it: m:ss, minutes not limited to 59.
    Q_INVOKABLE static QString clockText(double milliseconds);

signals:
    void playerChanged();
    void overlayVisibleChanged();
    void fullScreenChanged();
    void interactiveChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class VideoRenderer;
    friend class OutputRelay;

    void createOverlay();
    void pointerAt(QPointF position);
    void hideOverlay();
    bool handleKey(int key);
    void restoreWindow();
    void renderContextCreated(const std::weak_ptr<MpvCore>& core);

    QPointer<VideoPlayer> player_;
    std::shared_ptr<OutputRelay> relay_;
    QTimer overlayTimer_;
    bool overlayVisible_ = false;
    bool interactive_ = true;
    QPointF lastPointer_{-1, -1};
    QMetaObject::Connection visibilityConnection_;
    // The window this item made full screen, and its states before.
    QPointer<QWindow> fullScreenWindow_;
    Qt::WindowStates statesBeforeFullScreen_;
    // When the last click on the video ended: a double click counts only
    // when its first click was on the video too.
    std::optional<quint64> lastReleaseMs_;
};

} // namespace tideglass
