#pragma once
// The download action shared by the wallpaper card and the detail screen.

#include <QPointer>

namespace tideglass {
class Wallpaper;
}

namespace tideglass::ui {

class DownloadList;
class MessageHost;
struct DownloadAttempt;

// One attempt of the download action for a row of the window's download
// list (DownloadList::download and retry start them): it reports in the
// window's message bar, the downloading message, then the saved path or the
// failure on red, and tells the list how it ended; a cancelled one ends there
// quietly, with no failure message. Both window objects are taken before
// anything else, so the report still comes when the card or screen that
// started it is gone.
void runWallpaperDownload(QPointer<MessageHost> messages, QPointer<DownloadList> downloads,
                          const DownloadAttempt& attempt);

} // namespace tideglass::ui
