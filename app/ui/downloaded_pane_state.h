#pragma once
// The Downloaded pane's state: its latest listing of the downloads folder and
// the Set action of a row.

#include "pending_result.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class DownloadedPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tideglass::ui::PendingResult* files READ files NOTIFY filesChanged)

public:
    static constexpr int setFailureDurationMs = 5000;

    explicit DownloadedPaneState(QObject* parent = nullptr) : QObject(parent) {}

    PendingResult* files() const { return files_; }

    Q_INVOKABLE void onFirstShown() { refresh(); }
    // Lists the folder again; only the latest listing counts.
    Q_INVOKABLE void refresh();
    // Makes the file the desktop wallpaper through Lively, with its messages.
    Q_INVOKABLE void setAsWallpaper(const QString& file);

    // The last component of a path: the file's name with its extension.
    Q_INVOKABLE static QString fileNameOf(const QString& path);

signals:
    void filesChanged();

private:
    QPointer<PendingResult> files_;
};

} // namespace tideglass::ui
