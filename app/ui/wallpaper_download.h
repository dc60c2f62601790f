#pragma once
// The download action shared by the wallpaper card and the detail screen.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tideglass {
class Wallpaper;
}

namespace tideglass::ui {

class DownloadList;
class MessageHost;
struct DownloadAttempt;

// Downloads the wallpaper in the quality and reports in the window's message
// bar: the downloading message, then the saved path or the failure on red.
// The download gets its row in the window's download list, which shows its
// progress and how it ended; a cancelled one ends there quietly, with no
// failure message. Both window objects are taken before anything else, so
// the report still comes when the card or screen that started it is gone.
void startWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                            const Wallpaper& wallpaper, bool is4k);
// One attempt of that action for a row the list already has (a retry).
void runWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                          const DownloadAttempt& attempt);

// The detail screen's state: it carries the screen's download action.
class WallpaperDetailScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant wallpaper MEMBER wallpaper_ NOTIFY wallpaperChanged)

public:
    explicit WallpaperDetailScreenState(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void download(bool is4k);

signals:
    void wallpaperChanged();

private:
    QVariant wallpaper_;
};

// The card's download action, one object for the whole grid: cards come and
// go as they scroll, their downloads do not.
class WallpaperCardActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WallpaperCardActions(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void download(const QVariant& wallpaper, bool is4k);
};

} // namespace tideglass::ui
