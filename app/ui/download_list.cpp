/*
 * Keeps one row per download and feeds them to a view as a list model. download() adds a row and
 * hands its attempt to runWallpaperDownload; progress returns through the attempt's control, and
 * the end through markSaved, markFailed or markCancelled. These reports carry an id, because row
 * numbers shift as rows come and go. A timer, running only while a download does, turns silence
 * into Stalled and refreshes speeds. Rows lie in a vector, so a pointer or reference to one holds
 * only until the next insertion or removal.
 */
#include "download_list.h"

#include "download_texts.h"
#include "message_host.h"
#include "repository/clipvale_repository.h"
#include "wallpaper_download.h"
#include "window_singleton.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace tideglass::ui {
namespace {

Task<void> offerInterrupted(QPointer<DownloadList> list)
{
    // The list can be destroyed while the search is awaited, so the guarded pointer is checked
    // again afterwards.
    const std::vector<InterruptedDownload> found = co_await ClipvaleRepository().findInterruptedDownloads();
    if (list)
        list->addInterrupted(found);
}

} // namespace

DownloadList::DownloadList(QObject* parent) : QAbstractListModel(parent)
{
    clock_.start();
    connect(&ticker_, &QTimer::timeout, this, &DownloadList::onTick);
    // This equals the member's initial value, so nothing is emitted; the call is needed to give
    // the ticker its interval.
    setStallAfterMs(defaultStallAfterMs);
}

int DownloadList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> DownloadList::roleNames() const
{
    return {
        {TitleRole, "title"},
        {QualityRole, "quality"},
        {StatusRole, "status"},
        {StatusTextRole, "statusText"},
        {ReceivedBytesRole, "receivedBytes"},
        {TotalBytesRole, "totalBytes"},
        {ProgressRole, "progress"},
        {BytesTextRole, "bytesText"},
        {BytesPerSecondRole, "bytesPerSecond"},
        {SpeedTextRole, "speedText"},
        {SecondsLeftRole, "secondsLeft"},
        {TimeLeftTextRole, "timeLeftText"},
        {FilePathRole, "filePath"},
    };
}

QVariant DownloadList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[size_t(index.row())];
    const bool running = isRunning(index.row());
    switch (role) {
    case TitleRole:
        return row.attempt.wallpaper.title();
    case QualityRole:
        return row.attempt.is4k ? QStringLiteral("4K") : QStringLiteral("HD");
    case StatusRole:
        return row.status;
    case StatusTextRole:
        return statusText(row);
    case ReceivedBytesRole:
        return row.receivedBytes;
    case TotalBytesRole:
        return row.totalBytes;
    case ProgressRole:
        if (row.status == Saved)
            return 1.0;
        // An unknown or zero size gives -1, which also avoids a division by zero; 20 of 80 bytes
        // gives 0.25.
        return row.totalBytes > 0 ? double(row.receivedBytes) / double(row.totalBytes) : -1.0;
    case BytesTextRole:
        return bytesText(row.receivedBytes, row.totalBytes);
    case BytesPerSecondRole:
        return running ? row.bytesPerSecond : 0.0;
    case SpeedTextRole:
        return running && row.bytesPerSecond > 0 ? speedText(row.bytesPerSecond) : QString();
    case SecondsLeftRole:
        return running ? secondsLeft(row) : -1.0;
    case TimeLeftTextRole:
        return running && secondsLeft(row) >= 0 ? timeLeftText(secondsLeft(row)) : QString();
    case FilePathRole:
        return row.filePath;
    default:
        return {};
    }
}

bool DownloadList::active() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.running(); });
}

int DownloadList::runningCount() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.running(); }));
}

// Weighs downloads by size instead of averaging their shares: 50 of 100 bytes and 0 of 300 give 50
// / 400 = 0.125.
double DownloadList::progress() const
{
    qint64 received = 0;
    qint64 total = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isRunning(i))
            continue;
        if (rows_[size_t(i)].totalBytes < 0)
            return -1;
        received += rows_[size_t(i)].receivedBytes;
        total += rows_[size_t(i)].totalBytes;
    }
    return total > 0 ? double(received) / double(total) : -1;
}

void DownloadList::setStallAfterMs(int ms)
{
    if (ms <= 0)
        return;
    // The interval below is set even when the value stays the same. With 60000 ms a quarter is
    // 15000, clamped to 1000; with 20 ms it is 5, raised to 10.
    const bool changed = ms != stallAfterMs_;
    stallAfterMs_ = ms;
    // A tick a quarter of the threshold apart marks a stall on time, and once
    // a second keeps the speed figures fresh.
    ticker_.setInterval(std::clamp(ms / 4, 10, 1000));
    if (changed)
        emit stallAfterMsChanged();
}

void DownloadList::download(const QVariant& wallpaper, bool is4k)
{
    runWallpaperDownload(MessageHost::of(this), this, add(wallpaper.value<Wallpaper>(), is4k));
}

DownloadList::Row DownloadList::newRow(const Wallpaper& wallpaper, bool is4k)
{
    Row row;
    // Ids are not reused for other rows, so a late report cannot reach the wrong one. A retry
    // keeps its row's id and control.
    row.attempt = {nextId_++, wallpaper, is4k, std::make_shared<DownloadControl>()};
    const quint64 id = row.attempt.id;
    // The callback holds an id and a guarded pointer, not a Row pointer: the shared control may
    // outlive the list, and rows move within the vector.
    row.attempt.control->onProgress = [list = QPointer<DownloadList>(this), id](DownloadProgress progress) {
        if (list)
            list->onProgress(id, progress);
    };
    row.lastArrivalMs = clock_.elapsed();
    return row;
}

DownloadAttempt DownloadList::add(const Wallpaper& wallpaper, bool is4k)
{
    Row row = newRow(wallpaper, is4k);
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.insert(rows_.begin(), std::move(row));
    endInsertRows();
    emit countChanged();
    // Must follow the insertion, since active() looks through the rows to decide whether the
    // ticker runs.
    updateTicking();
    emit activityChanged();
    return rows_.front().attempt;
}

void DownloadList::markSaved(quint64 id, const QString& filePath)
{
    if (Row* row = find(id)) {
        // Stored before finish(), whose change signal makes views read the row again.
        row->filePath = filePath;
        finish(*row, Saved);
    }
}

void DownloadList::markFailed(quint64 id, const QString& failureText)
{
    if (Row* row = find(id)) {
        row->failureText = failureText;
        finish(*row, Failed);
    }
}

void DownloadList::markCancelled(quint64 id)
{
    if (Row* row = find(id))
        finish(*row, Cancelled);
}

void DownloadList::cancel(int row)
{
    // Only passes the request on; the row counts as running until markCancelled() reports the end.
    if (isRunning(row))
        rows_[size_t(row)].attempt.control->cancel();
}

void DownloadList::retry(int row)
{
    if (row < 0 || row >= count() || rows_[size_t(row)].running() || rows_[size_t(row)].status == Saved)
        return;
    Row& entry = rows_[size_t(row)];
    // The row becomes Running before the action starts, because onProgress() drops reports for
    // rows that are not running. The control still holds any kept part, so the new attempt can
    // resume it.
    startAttempt(entry);
    rowChanged(row);
    updateTicking();
    emit activityChanged();
    runWallpaperDownload(MessageHost::of(this), this, entry.attempt);
}

void DownloadList::remove(int row)
{
    if (row < 0 || row >= count() || rows_[size_t(row)].running())
        return;
    // Read before the row is erased. The deletion runs detached, so the row leaves the list
    // without waiting for it.
    const QString keptPart = rows_[size_t(row)].attempt.control->partialPath;
    if (!keptPart.isEmpty())
        ClipvaleRepository().discardInterruptedDownload(keptPart).detach();
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // activityChanged is not needed: a row that was not running had no share in the running count
    // or progress.
    emit countChanged();
}

void DownloadList::offerInterruptedDownloads()
{
    if (interruptedOffered_)
        return;
    // Set before the search begins, so that a second call during it cannot list the same downloads
    // twice.
    interruptedOffered_ = true;
    offerInterrupted(this).detach();
}

void DownloadList::addInterrupted(const std::vector<InterruptedDownload>& downloads)
{
    // An empty range would give beginInsertRows a last row before its first. With 3 rows present
    // and 2 downloads, the range is 3 to 4.
    if (downloads.empty())
        return;
    // Older than anything of this run: below it, the newest first.
    beginInsertRows(QModelIndex(), count(), count() + int(downloads.size()) - 1);
    for (auto download = downloads.rbegin(); download != downloads.rend(); ++download) {
        Row row = newRow(download->wallpaper, download->is4k);
        // The path and proof go into the control, where retry() leaves them for the transfer and
        // remove() finds the part to delete.
        row.attempt.control->partialPath = download->partialPath;
        row.attempt.control->resumeProof = download->proof;
        // Replaces the Running that newRow() leaves, so the row neither ticks nor counts as active
        // until it is retried.
        row.status = Interrupted;
        row.receivedBytes = download->keptBytes;
        row.totalBytes = download->proof.totalBytes;
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    emit countChanged();
}

void DownloadList::showInFolder(int row) const
{
    if (row < 0 || row >= count() || rows_[size_t(row)].status != Saved)
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(rows_[size_t(row)].filePath).absolutePath()));
}

QPointer<DownloadList> DownloadList::of(const QObject* object)
{
    return windowSingleton<DownloadList>(object, "DownloadList");
}

void DownloadList::onProgress(quint64 id, DownloadProgress progress)
{
    Row* row = find(id);
    if (!row || !row->running())
        return;
    const qint64 now = clock_.elapsed();
    // Only a changed count is an arrival; a repeated report leaves a stalled row stalled. A count
    // that drops, as when a transfer starts over, also counts.
    if (progress.receivedBytes != row->receivedBytes) {
        row->lastArrivalMs = now;
        row->status = Running;
    }
    row->receivedBytes = progress.receivedBytes;
    row->totalBytes = progress.totalBytes;
    row->rate.add(now, progress.receivedBytes);
    row->bytesPerSecond = row->rate.bytesPerSecond(now);
    rowChanged(indexOf(*row));
    emit activityChanged();
}

void DownloadList::onTick()
{
    const qint64 now = clock_.elapsed();
    for (int i = 0; i < count(); ++i) {
        if (!isRunning(i))
            continue;
        Row& row = rows_[size_t(i)];
        const Status status = now - row.lastArrivalMs >= stallAfterMs_ ? Stalled : Running;
        const double speed = status == Stalled ? 0 : row.rate.bytesPerSecond(now);
        // Only rows that differ are announced. activityChanged is left out because Stalled still
        // counts as running and no byte counts change here.
        if (status != row.status || speed != row.bytesPerSecond) {
            row.status = status;
            row.bytesPerSecond = speed;
            rowChanged(i);
        }
    }
}

void DownloadList::startAttempt(Row& row)
{
    // The control is reused from the attempt before, so an earlier cancel must be cleared first.
    row.attempt.control->resetCancel();
    row.status = Running;
    row.failureText.clear();
    // Without a kept part the retry starts over; with one, the transfer
    // reports where it resumes.
    if (row.attempt.control->partialPath.isEmpty()) {
        row.receivedBytes = 0;
        row.totalBytes = -1;
    }
    // Old samples would distort the new speed, and an old arrival time could mark the row stalled
    // at the next tick.
    row.rate.reset();
    row.bytesPerSecond = 0;
    row.lastArrivalMs = clock_.elapsed();
}

void DownloadList::finish(Row& row, Status status)
{
    // Set before updateTicking(), so that the last download to end stops the ticker.
    row.status = status;
    row.bytesPerSecond = 0;
    rowChanged(indexOf(row));
    updateTicking();
    emit activityChanged();
}

DownloadList::Row* DownloadList::find(quint64 id)
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [id](const Row& row) { return row.attempt.id == id; });
    return found == rows_.end() ? nullptr : &*found;
}

// Works by pointer distance, so row must be an element of rows_ itself; a copy would give a
// meaningless number.
int DownloadList::indexOf(const Row& row) const
{
    return int(&row - rows_.data());
}

// Out-of-range rows count as not running, which lets cancel() take any number from the view.
bool DownloadList::isRunning(int row) const
{
    return row >= 0 && row < count() && rows_[size_t(row)].running();
}

double DownloadList::secondsLeft(const Row& row) const
{
    if (row.totalBytes < 0 || row.bytesPerSecond <= 0)
        return -1;
    // Held at zero if more arrives than the stated size. With 60 MB left at 1.5 MB/s the result is
    // 40.
    return double(std::max<qint64>(row.totalBytes - row.receivedBytes, 0)) / row.bytesPerSecond;
}

QString DownloadList::statusText(const Row& row) const
{
    switch (row.status) {
    case Running:
        return QStringLiteral("Downloading");
    case Stalled:
        return QStringLiteral("Stalled");
    case Failed:
        return row.failureText;
    case Cancelled:
        return QStringLiteral("Cancelled");
    case Saved:
        return QStringLiteral("Saved");
    case Interrupted:
        return QStringLiteral("Interrupted");
    }
    return {};
}

void DownloadList::rowChanged(int row)
{
    // No roles are named, so views reread them all; many texts and figures derive from the same
    // few fields.
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void DownloadList::updateTicking()
{
    // Starting a running timer restarts its interval. This is called when downloads start or end,
    // not on progress, so frequent reports cannot keep postponing the tick.
    if (active())
        ticker_.start();
    else
        ticker_.stop();
}

} // namespace tideglass::ui
