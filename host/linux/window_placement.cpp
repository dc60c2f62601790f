/*
 * Restores a window's place from the user's settings and tracks it until it is stored again. The
 * constructor reads the stored placement, fits it into the chosen screen's available area and
 * applies it before connecting the window's change signals to follow(). From then on follow()
 * keeps the normal geometry and the maximized flag current in memory, and settings are written
 * only when store() is called.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace {

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tideglass"),
                     QStringLiteral("Tideglass"));
}

QScreen* screenNamed(const QString& name)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(), [&name](QScreen* s) { return s->name() == name; });
    // A name that matches no connected screen falls back to the primary one, which is null when
    // there is no screen.
    return found != screens.end() ? *found : QGuiApplication::primaryScreen();
}

} // namespace

std::optional<WindowPlacement> storedWindowPlacement()
{
    const QSettings settings = userSettings();
    const QRect geometry = settings.value(QStringLiteral("window/geometry")).toRect();
    // A missing or unreadable entry converts to a null rectangle, so a first start ends here.
    if (!geometry.isValid())
        return std::nullopt;
    return WindowPlacement{geometry, settings.value(QStringLiteral("window/maximized")).toBool(),
                           settings.value(QStringLiteral("window/screen")).toString()};
}

void storeWindowPlacement(const WindowPlacement& placement)
{
    QSettings settings = userSettings();
    settings.setValue(QStringLiteral("window/geometry"), placement.geometry);
    settings.setValue(QStringLiteral("window/maximized"), placement.maximized);
    settings.setValue(QStringLiteral("window/screen"), placement.screen);
}

QRect fittedGeometry(const std::optional<WindowPlacement>& stored, QRect available, QSize defaultSize)
{
    if (!stored) {
        QRect centred({}, defaultSize.boundedTo(available.size()));
        centred.moveCenter(available.center());
        return centred;
    }
    QRect fitted({}, stored->geometry.size().boundedTo(available.size()));
    // QRect's right() is left + width - 1, hence the + 1. With 1920 pixels available from 0, a
    // 1280 wide window stored at 1500 moves to 1919 - 1280 + 1 = 640. The size is bounded first,
    // so clamp's upper limit can't fall below its lower one.
    fitted.moveTopLeft({std::clamp(stored->geometry.left(), available.left(), available.right() - fitted.width() + 1),
                        std::clamp(stored->geometry.top(), available.top(), available.bottom() - fitted.height() + 1)});
    return fitted;
}

WindowPlacementKeeper::WindowPlacementKeeper(QWindow& window, QSize defaultSize) : window_(window)
{
    const std::optional<WindowPlacement> stored = storedWindowPlacement();
    QScreen* screen = screenNamed(stored ? stored->screen : QString());
    if (screen)
        window_.setScreen(screen);
    const QRect available = screen ? screen->availableGeometry() : QRect({}, defaultSize);
    normalGeometry_ = fittedGeometry(stored, available, defaultSize);
    window_.setGeometry(normalGeometry_);
    startsMaximized_ = stored && stored->maximized;
    maximized_ = startsMaximized_;
    connect(&window_, &QWindow::xChanged, this, &WindowPlacementKeeper::follow);
    connect(&window_, &QWindow::yChanged, this, &WindowPlacementKeeper::follow);
    connect(&window_, &QWindow::widthChanged, this, &WindowPlacementKeeper::follow);
    connect(&window_, &QWindow::heightChanged, this, &WindowPlacementKeeper::follow);
    connect(&window_, &QWindow::windowStateChanged, this, &WindowPlacementKeeper::follow);
}

// Only a shown window in its normal state tells its normal place; a closed
// one tells nothing more.
void WindowPlacementKeeper::follow()
{
    if (!window_.isVisible())
        return;
    maximized_ = window_.windowStates().testFlag(Qt::WindowMaximized);
    // Other states leave the last normal geometry alone, so a window stored while maximized still
    // has a size to return to.
    if (window_.windowStates() == Qt::WindowNoState)
        normalGeometry_ = window_.geometry();
}

void WindowPlacementKeeper::store() const
{
    const QScreen* screen = window_.screen();
    storeWindowPlacement({normalGeometry_, maximized_, screen ? screen->name() : QString()});
}
