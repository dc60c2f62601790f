#pragma once
// Where the window was when the user last closed it: its place and size
// while not maximised, whether it was maximised and on which screen. Kept in
// the settings (window/geometry, window/maximized, window/screen) and put
// back at the next start, fitted to the screens present then.

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QScreen;
class QWindow;

struct WindowPlacement {
    QRect geometry; // of the window's content, not maximised
    bool maximized = false;
    QString screen;
};

std::optional<WindowPlacement> storedWindowPlacement();
void storeWindowPlacement(const WindowPlacement& placement);

// The content's rectangle on `available` (a screen's free area): the stored
// one moved and shrunk as needed to lie wholly on it, or defaultSize centred
// when nothing was stored.
QRect fittedGeometry(const std::optional<WindowPlacement>& stored, QRect available, QSize defaultSize);

// Puts the window where it was last closed (before it is shown) and keeps
// track of its place from then on; stores the place when asked to. GUI
// thread only.
class WindowPlacementKeeper : public QObject {
public:
    WindowPlacementKeeper(QWindow& window, QSize defaultSize);

    bool startsMaximized() const { return startsMaximized_; }
    void store() const;

private:
    void follow();

    QWindow& window_;
    QRect normalGeometry_;
    bool startsMaximized_ = false;
    bool maximized_ = false;
};
