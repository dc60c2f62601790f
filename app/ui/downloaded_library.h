#pragma once
// The Downloaded pane's rows: one per video file of the downloads folder,
// with its size, and its thumbnail, picture size and length once made. The
// thumbnails are made in the background when a view first reads a row's
// picture, so in the order the rows are shown.

#include "media/video_summary.h"
#include "video_summary_queue.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tideglass::ui {

class DownloadedLibrary : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Downloaded pane's state")
    Q_PROPERTY(int count READ count NOTIFY totalsChanged)
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY totalsChanged)
    Q_PROPERTY(QString currentWallpaper READ currentWallpaper WRITE setCurrentWallpaper NOTIFY currentWallpaperChanged)

public:
    enum Role {
        FileRole = Qt::UserRole + 1,
        NameRole,
        NewestRankRole, // 0 for the newest file
        SizeRole,
        SizeTextRole,
        ThumbnailRole, // a file: URL; empty while being made or when not playable
        FactsTextRole, // "3840x2160 · 0:12"; empty while being made or when not playable
        PlayableRole,  // false once known not to be playable
        CurrentWallpaperRole,
    };

    explicit DownloadedLibrary(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    qint64 totalBytes() const;
    // "12 wallpapers · 1.4 GB"
    QString totalsText() const;
    QString currentWallpaper() const { return currentWallpaper_; }
    void setCurrentWallpaper(const QString& file);

    // Takes a listing, newest first: rows of files no longer there go, new
    // files come, the others stay (with their thumbnails, unless the file
    // changed) and take their new places in the newest-first order.
    void setFiles(const QStringList& newestFirst);
    // Takes the row of one file away at once, and stops making its thumbnail.
    void removeFile(const QString& file);

signals:
    void totalsChanged();
    void currentWallpaperChanged();

private:
    struct Row {
        QString file;
        QString name;
        int newestRank = 0;
        qint64 size = 0;
        qint64 modifiedMs = 0;
        mutable bool summaryAsked = false;
        std::optional<VideoSummary> summary;
    };

    static Row rowFor(const QString& file, int newestRank);
    int rowOf(const QString& file) const;
    // Asks for the row's summary the first time a view reads one of its parts.
    void askForSummary(const Row& row) const;
    void takeSummary(const QString& file, const VideoSummary& summary);

    std::vector<Row> rows_;
    QString currentWallpaper_;
    mutable VideoSummaryQueue summaries_;
};

} // namespace tideglass::ui
