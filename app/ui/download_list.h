#pragma once
// The window's list of the downloads started since the application opened,
// newest first: what each one has received, how fast, and how it ended.
// Every download starts here; the list steers it through its control
// (cancel, retry) and runs a retry as a new attempt of the same action.

#include "site/download_control.h"
#include "site/interrupted_downloads.h"
#include "site/records.h"
#include "transfer_rate.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tideglass::ui {

// One run of the download action for a row of the list.
struct DownloadAttempt {
    quint64 id = 0;
    Wallpaper wallpaper;
    bool is4k = false;
    std::shared_ptr<DownloadControl> control;
};

class DownloadList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool active READ active NOTIFY activityChanged)
    Q_PROPERTY(int runningCount READ runningCount NOTIFY activityChanged)
    Q_PROPERTY(double progress READ progress NOTIFY activityChanged)
    Q_PROPERTY(int stallAfterMs READ stallAfterMs WRITE setStallAfterMs NOTIFY stallAfterMsChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        QualityRole,
        StatusRole,
        StatusTextRole,
        ReceivedBytesRole,
        TotalBytesRole,
        ProgressRole,
        BytesTextRole,
        BytesPerSecondRole,
        SpeedTextRole,
        SecondsLeftRole,
        TimeLeftTextRole,
        FilePathRole,
    };

    // Interrupted: a download that an earlier run left unfinished, its part
    // kept for resuming.
    enum Status { Running, Stalled, Failed, Cancelled, Saved, Interrupted };
    Q_ENUM(Status)

    static constexpr int defaultStallAfterMs = 60'000;

    explicit DownloadList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    // Whether any download is running (stalled ones included).
    bool active() const;
    // How many downloads run (stalled ones included).
    int runningCount() const;
    // The running downloads' received share of their sizes, from 0 to 1;
    // -1 while the size of one of them is unknown, or none runs.
    double progress() const;

    // How long a running download may receive nothing before its row says
    // "Stalled". It goes on waiting all the same: only the user cancels it.
    int stallAfterMs() const { return stallAfterMs_; }
    void setStallAfterMs(int ms);

    // Downloads the wallpaper (a Wallpaper) in the quality, as a new row at
    // the top, reporting in the window's message bar: the one place where
    // the card and the detail screen start a download.
    Q_INVOKABLE void download(const QVariant& wallpaper, bool is4k);

    // The download action's side: how the attempt ended.
    void markSaved(quint64 id, const QString& filePath);
    void markFailed(quint64 id, const QString& failureText);
    void markCancelled(quint64 id);

    // The user's side, by row.
    Q_INVOKABLE void cancel(int row);
    // Runs the download action again for a failed, cancelled or interrupted
    // row, resuming the part an earlier attempt kept.
    Q_INVOKABLE void retry(int row);
    // Takes a row that is not running off the list; a part kept for resuming
    // it is deleted.
    Q_INVOKABLE void remove(int row);

    // Lists the downloads that an earlier run left unfinished (their kept
    // parts in the downloads folder) as Interrupted rows below the others;
    // once for the list's life.
    Q_INVOKABLE void offerInterruptedDownloads();
    void addInterrupted(const std::vector<InterruptedDownload>& downloads);
    // Opens the folder of a saved file in the system's file manager.
    Q_INVOKABLE void showInFolder(int row) const;

    // The list of the window that shows object.
    static QPointer<DownloadList> of(const QObject* object);

signals:
    void countChanged();
    void activityChanged();
    void stallAfterMsChanged();

private:
    struct Row {
        DownloadAttempt attempt;
        Status status = Running;
        qint64 receivedBytes = 0;
        qint64 totalBytes = -1;
        qint64 lastArrivalMs = 0; // when bytes last came, or the attempt began
        TransferRate rate;
        double bytesPerSecond = 0;
        QString failureText;
        QString filePath;

        bool running() const { return status == Running || status == Stalled; }
    };

    DownloadAttempt add(const Wallpaper& wallpaper, bool is4k);
    Row newRow(const Wallpaper& wallpaper, bool is4k);
    void onProgress(quint64 id, DownloadProgress progress);
    void onTick();
    void startAttempt(Row& row);
    void finish(Row& row, Status status);
    Row* find(quint64 id);
    int indexOf(const Row& row) const;
    bool isRunning(int row) const;
    double secondsLeft(const Row& row) const;
    QString statusText(const Row& row) const;
    void rowChanged(int row);
    void updateTicking();

    std::vector<Row> rows_;
    quint64 nextId_ = 1;
    int stallAfterMs_ = defaultStallAfterMs;
    bool interruptedOffered_ = false;
    QElapsedTimer clock_;
    QTimer ticker_; // runs while any download does: stalls and fading speeds
};

} // namespace tideglass::ui
