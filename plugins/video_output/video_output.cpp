/*
 * Draws a player's video inside a Qt Quick scene and turns hover, mouse and key input into
 * playback, overlay and full-screen actions. The renderer takes the player's core at its next
 * synchronize, so a change of player or a release only has to call update(). Once a render context
 * exists for that core, renderContextCreated tells the player, which then starts its held-back
 * requests. Full screen belongs to the window, not the item, so the item remembers which window it
 * changed and restores it when it leaves that window or is destroyed.
 */
#include "video_output/video_output.h"

#include "output_relay.h"
#include "video_logging.h"
#include "video_output/video_player.h"
#include "video_renderer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStyleHints>

namespace tideglass {

VideoOutput::VideoOutput(QQuickItem* parent)
    : QQuickFramebufferObject(parent), relay_(std::make_shared<OutputRelay>(this))
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    overlayTimer_.setSingleShot(true);
    overlayTimer_.setInterval(overlayHideDelayMs);
    connect(&overlayTimer_, &QTimer::timeout, this, &VideoOutput::hideOverlay);
}

VideoOutput::~VideoOutput()
{
    // The window can outlive the item, so full screen begun here is undone first. The relay is
    // detached, not just dropped, because the renderer may still hold a share of it.
    restoreWindow();
    relay_->detach();
}

void VideoOutput::setPlayer(VideoPlayer* player)
{
    if (player == player_)
        return;
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    player_ = player;
    if (player_) {
        // A released player's core goes once the renderer has let go of it.
        connect(player_, &VideoPlayer::released, this, &QQuickItem::update);
        // A player that never got a core emits no released signal from its destructor; destroyed
        // covers that case.
        connect(player_, &QObject::destroyed, this, &QQuickItem::update);
    }
    update();
    emit playerChanged();
}

QQuickFramebufferObject::Renderer* VideoOutput::createRenderer() const
{
    return new VideoRenderer;
}

bool VideoOutput::isFullScreen() const
{
    return window() && window()->visibility() == QWindow::FullScreen;
}

void VideoOutput::setInteractive(bool interactive)
{
    if (interactive == interactive_)
        return;
    interactive_ = interactive;
    setAcceptHoverEvents(interactive);
    setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
    setActiveFocusOnTab(interactive);
    if (!interactive)
        hideOverlay();
    emit interactiveChanged();
}

void VideoOutput::showOverlay()
{
    if (!interactive_)
        return;
    // Restarts a running timer, and so must come before the early return: otherwise the overlay
    // would vanish while the pointer is still moving.
    overlayTimer_.start();
    if (overlayVisible_)
        return;
    overlayVisible_ = true;
    emit overlayVisibleChanged();
}

void VideoOutput::hideOverlay()
{
    if (!overlayVisible_)
        return;
    overlayVisible_ = false;
    emit overlayVisibleChanged();
}

void VideoOutput::toggleFullScreen()
{
    if (isFullScreen())
        leaveFullScreen();
    else
        enterFullScreen();
}

void VideoOutput::enterFullScreen()
{
    if (!window() || isFullScreen())
        return;
    // Saved before the switch, as the states read afterwards would no longer tell whether the
    // window was maximized.
    fullScreenWindow_ = window();
    statesBeforeFullScreen_ = window()->windowStates();
    window()->showFullScreen();
}

void VideoOutput::leaveFullScreen()
{
    // Full screen that this item did not begin has no saved state to go back to, so the window
    // simply becomes normal.
    if (fullScreenWindow_)
        restoreWindow();
    else if (isFullScreen())
        window()->showNormal();
}

void VideoOutput::restoreWindow()
{
    QWindow* window = fullScreenWindow_;
    // Cleared before the window changes, so one entry is undone at most once. A window that has
    // already left full screen by other means is left as it is.
    fullScreenWindow_ = nullptr;
    if (!window || !(window->windowStates() & Qt::WindowFullScreen))
        return;
    if (statesBeforeFullScreen_ & Qt::WindowMaximized)
        window->showMaximized();
    else
        window->showNormal();
}

QString VideoOutput::clockText(double milliseconds)
{
    // Minutes are not split into hours: 3725000 ms is 3725 s and gives "62:05", 5999 ms gives
    // "0:05". Negative values and NaN fail the comparison and give "0:00".
    const qint64 seconds = milliseconds > 0 ? qint64(milliseconds / 1000) : 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VideoOutput::componentComplete()
{
    QQuickFramebufferObject::componentComplete();
    if (interactive_)
        createOverlay();
}

// The overlay is QML of this library, laid over the picture as a child.
void VideoOutput::createOverlay()
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/tideglass/video/VideoOverlay.qml")));
    QObject* overlay = component.createWithInitialProperties({{QStringLiteral("output"), QVariant::fromValue(this)}},
                                                             qmlContext(this));
    if (!overlay) {
        qCWarning(lcVideo).noquote() << "The video overlay could not be created:" << component.errorString();
        return;
    }
    // The QObject parent owns the overlay and deletes it with this item; the item parent is what
    // gets it drawn.
    overlay->setParent(this);
    qobject_cast<QQuickItem*>(overlay)->setParentItem(this);
}

void VideoOutput::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The new window is null when the item leaves its scene. Either way the window left behind
    // must not stay full screen.
    if (value.window != fullScreenWindow_)
        restoreWindow();
    disconnect(visibilityConnection_);
    if (value.window)
        visibilityConnection_ =
            connect(value.window, &QWindow::visibilityChanged, this, &VideoOutput::fullScreenChanged);
    emit fullScreenChanged();
}

void VideoOutput::hoverEnterEvent(QHoverEvent* event)
{
    pointerAt(event->scenePosition());
    event->ignore(); // the overlay's own controls want to see the pointer too
}

void VideoOutput::hoverMoveEvent(QHoverEvent* event)
{
    pointerAt(event->scenePosition());
    event->ignore();
}

// Qt Quick repeats the last hover after frames that change the scene; only a
// pointer that really moved counts.
void VideoOutput::pointerAt(QPointF position)
{
    // Hiding the overlay changes the scene and so repeats the hover; without this test the overlay
    // would come straight back.
    if (position == lastPointer_)
        return;
    lastPointer_ = position;
    showOverlay();
}

void VideoOutput::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    showOverlay();
    event->accept();
}

void VideoOutput::mouseReleaseEvent(QMouseEvent* event)
{
    lastReleaseMs_ = event->timestamp();
    event->accept();
}

// The second click of a double click that began on another control (the
// "Play" button that opened this page) lands here too: it is not ours.
void VideoOutput::mouseDoubleClickEvent(QMouseEvent* event)
{
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // With an interval of 400 ms, a release here at 10000 and a double click at 10150 toggle. If
    // the first click was released elsewhere, the last release is missing or too old.
    if (lastReleaseMs_ && event->timestamp() - *lastReleaseMs_ <= interval)
        toggleFullScreen();
    event->accept();
}

void VideoOutput::keyPressEvent(QKeyEvent* event)
{
    if (!interactive_) {
        event->ignore();
        return;
    }
    const bool toggles = event->key() == Qt::Key_Space || event->key() == Qt::Key_F;
    // The arrow keys are not held back, so holding one keeps seeking or changing the volume.
    if (toggles && event->isAutoRepeat()) {
        event->accept(); // a held key toggles once
        return;
    }
    if (handleKey(event->key()))
        event->accept();
    else
        event->ignore();
}

bool VideoOutput::handleKey(int key)
{
    if (key == Qt::Key_Escape) {
        if (!isFullScreen())
            return false; // Escape stays free for the page around us
        leaveFullScreen();
        return true;
    }
    if (key == Qt::Key_F) {
        toggleFullScreen();
        return true;
    }
    if (!player_)
        return false;
    switch (key) {
    case Qt::Key_Space:
        player_->togglePlayPause();
        break;
    case Qt::Key_Left:
        player_->seekBy(-seekStepMs);
        break;
    case Qt::Key_Right:
        player_->seekBy(seekStepMs);
        break;
    case Qt::Key_Up:
        player_->setVolume(player_->volume() + volumeStep);
        break;
    case Qt::Key_Down:
        player_->setVolume(player_->volume() - volumeStep);
        break;
    default:
        return false;
    }
    showOverlay();
    return true;
}

void VideoOutput::renderContextCreated(const std::weak_ptr<MpvCore>& core)
{
    // A core that is already gone locks to null. That equals only the core of a player without
    // one, for which attachOutput does nothing.
    if (player_ && player_->core() == core.lock())
        player_->attachOutput();
}

} // namespace tideglass
