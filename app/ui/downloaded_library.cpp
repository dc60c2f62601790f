/*
 * Lists video files as model rows identified by path. setFiles() reconciles the rows with a fresh
 * file list, keeping what is known about unchanged files. Thumbnails, facts and playability are
 * requested only when a view first reads them; the answer arrives in takeSummary(), which finds
 * the row by path and announces those roles. Row order carries no meaning: the order by age is in
 * the newestRank role.
 */
#include "downloaded_library.h"

#include "core/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace tideglass::ui {

DownloadedLibrary::DownloadedLibrary(QObject* parent)
    : QAbstractListModel(parent),
      summaries_([this](const QString& file, const VideoSummary& summary) { takeSummary(file, summary); })
{
}

int DownloadedLibrary::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DownloadedLibrary::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case FileRole:
        return row.file;
    case NewestRankRole:
        return row.newestRank;
    case SizeRole:
        return row.size;
    case SizeTextRole:
        return fileSizeText(row.size);
    case ThumbnailRole:
        // Reading the role starts the request; the value stays empty until takeSummary() announces
        // the result.
        askForSummary(row);
        return row.summary && row.summary->playable ? QUrl::fromLocalFile(row.summary->thumbnailPath).toString()
                                                    : QString();
    case FactsTextRole:
        askForSummary(row);
        return row.summary && row.summary->playable ? videoFactsText(row.summary->facts) : QString();
    case PlayableRole:
        askForSummary(row);
        // A file counts as playable until its summary says otherwise.
        return !row.summary || row.summary->playable;
    case CurrentWallpaperRole:
        return !currentWallpaper_.isEmpty() && row.file == currentWallpaper_;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadedLibrary::roleNames() const
{
    return {
        {FileRole, "file"},           {NameRole, "name"},         {NewestRankRole, "newestRank"},
        {SizeRole, "size"},           {SizeTextRole, "sizeText"}, {ThumbnailRole, "thumbnail"},
        {FactsTextRole, "factsText"}, {PlayableRole, "playable"}, {CurrentWallpaperRole, "currentWallpaper"},
    };
}

qint64 DownloadedLibrary::totalBytes() const
{
    qint64 total = 0;
    for (const Row& row : rows_)
        total += row.size;
    return total;
}

QString DownloadedLibrary::totalsText() const
{
    const QString wallpapers =
        count() == 1 ? QStringLiteral("1 wallpaper") : QStringLiteral("%1 wallpapers").arg(count());
    return wallpapers + QStringLiteral(" \u00B7 ") + fileSizeText(totalBytes());
}

void DownloadedLibrary::setCurrentWallpaper(const QString& file)
{
    if (file == currentWallpaper_)
        return;
    // Looked up before the path is overwritten, because both the old and the new row must be
    // announced. Either may be -1 when its file is not listed.
    const int before = rowOf(currentWallpaper_);
    currentWallpaper_ = file;
    for (const int changed : {before, rowOf(file)})
        if (changed >= 0)
            emit dataChanged(index(changed), index(changed), {CurrentWallpaperRole});
    emit currentWallpaperChanged();
}

// With rows A and B and the new list C, A, row B is removed, A stays in place with rank 1, and C
// is appended with rank 0.
void DownloadedLibrary::setFiles(const QStringList& newestFirst)
{
    // Also serves as the list of work left: known files are taken out below, and what remains is
    // new. A path given twice keeps its last rank.
    QHash<QString, int> ranks;
    for (int rank = 0; rank < newestFirst.size(); ++rank)
        ranks.insert(newestFirst[rank], rank);
    // Goes backwards so that an erased row does not shift those still to be visited.
    for (int at = count() - 1; at >= 0; --at) {
        if (!ranks.contains(rows_[size_t(at)].file)) {
            summaries_.forget(rows_[size_t(at)].file);
            beginRemoveRows({}, at, at);
            rows_.erase(rows_.begin() + at);
            endRemoveRows();
        }
    }
    for (int at = 0; at < count(); ++at) {
        Row& row = rows_[size_t(at)];
        Row now = rowFor(row.file, ranks.take(row.file));
        // Equal size and modification time are taken to mean unchanged content.
        if (now.size == row.size && now.modifiedMs == row.modifiedMs) {
            if (now.newestRank == row.newestRank)
                continue;
            // The asked flag moves along with the summary, so a request still under way is not
            // made twice when only the rank changed.
            now.summaryAsked = row.summaryAsked;
            now.summary = std::move(row.summary);
        } else {
            summaries_.forget(row.file); // changed: its thumbnail is made again
        }
        row = std::move(now);
        emit dataChanged(index(at), index(at));
    }
    if (!ranks.isEmpty()) {
        // The hash yields new files in no particular order, which is harmless because each row
        // carries its rank.
        beginInsertRows({}, count(), count() + int(ranks.size()) - 1);
        for (auto added = ranks.cbegin(); added != ranks.cend(); ++added)
            rows_.push_back(rowFor(added.key(), added.value()));
        endInsertRows();
    }
    emit totalsChanged();
}

void DownloadedLibrary::removeFile(const QString& file)
{
    const int at = rowOf(file);
    if (at < 0)
        return;
    // Drops the file's summary work along with its row; rowOf() in takeSummary() ignores an answer
    // for a file no longer listed.
    summaries_.forget(file);
    beginRemoveRows({}, at, at);
    rows_.erase(rows_.begin() + at);
    endRemoveRows();
    emit totalsChanged();
}

DownloadedLibrary::Row DownloadedLibrary::rowFor(const QString& file, int newestRank)
{
    // A file that has vanished since it was listed gets size 0 and still forms a row.
    const QFileInfo info(file);
    Row row;
    row.file = file;
    row.name = lastPathComponent(file);
    row.newestRank = newestRank;
    row.size = info.size();
    row.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return row;
}

int DownloadedLibrary::rowOf(const QString& file) const
{
    for (size_t at = 0; at < rows_.size(); ++at)
        if (rows_[at].file == file)
            return int(at);
    return -1;
}

void DownloadedLibrary::askForSummary(const Row& row) const
{
    // Sets the flag and tests its old value in one step, so repeated reads by a view lead to one
    // request per row until setFiles() finds the file changed.
    if (std::exchange(row.summaryAsked, true))
        return;
    summaries_.request(row.file);
}

void DownloadedLibrary::takeSummary(const QString& file, const VideoSummary& summary)
{
    const int at = rowOf(file);
    if (at < 0)
        return;
    rows_[size_t(at)].summary = summary;
    emit dataChanged(index(at), index(at), {ThumbnailRole, FactsTextRole, PlayableRole});
}

} // namespace tideglass::ui
