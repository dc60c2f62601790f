#pragma once
// The names of the files in the downloads folder, kept current as files come
// and go, for the marks that tell which wallpapers are downloaded already.
// One per window, shared by all cards.

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class DownloadedNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Changes in the folder come in bursts: it is read again once they settle.
    static constexpr int folderSettleMs = 250;

    explicit DownloadedNames(QObject* parent = nullptr);

    // "HD", "4K", "HD · 4K", or "" when the title has no downloaded file:
    // the qualities whose file, by the download's own naming, is there.
    QString qualitiesOf(const QString& title) const;

    // The instance of the window that shows object.
    static QPointer<DownloadedNames> of(const QObject* object);

    // Reads the folder again. GUI thread only.
    void rescan();

signals:
    void changed();

private:
    QString folder_;
    QSet<QString> names_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace tideglass::ui
