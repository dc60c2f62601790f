/*
 * Stores what a cut-off download needs to resume as a JSON record whose path is the partial file's
 * path plus a suffix. That naming is the only link between the two: the scan finds records by
 * suffix and chops it off to reach the partial file. The partial path and kept size are therefore
 * not in the JSON but worked out afresh on each scan.
 */
#include "interrupted_downloads.h"

#include "core/failure.h"
#include "downloads_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace tideglass {
namespace {

const QString recordSuffix = QStringLiteral(".resume");

QJsonObject toJson(const InterruptedDownload& download)
{
    const Wallpaper& wallpaper = download.wallpaper;
    return {
        {"title", wallpaper.title()},
        {"pageUrl", wallpaper.pageUrl()},
        {"thumbnailUrl", wallpaper.thumbnailUrl()},
        {"tags", QJsonArray::fromStringList(wallpaper.tags())},
        {"quality", download.is4k ? "4K" : "HD"},
        {"link", download.proof.link.toString(QUrl::FullyEncoded)},
        {"totalBytes", download.proof.totalBytes},
        {"etag", QString::fromLatin1(download.proof.etag)},
        {"lastModified", QString::fromLatin1(download.proof.lastModified)},
    };
}

// None for a record that is not whole or not ours: it proves nothing.
std::optional<InterruptedDownload> fromJson(const QJsonObject& json, const QString& partialPath)
{
    InterruptedDownload download;
    download.partialPath = partialPath;
    QStringList tags;
    for (const QJsonValue& tag : json["tags"].toArray())
        tags << tag.toString();
    download.wallpaper =
        Wallpaper(json["title"].toString(), json["pageUrl"].toString(), json["thumbnailUrl"].toString(), tags);
    download.is4k = json["quality"].toString() == QLatin1String("4K");
    download.proof.link = QUrl(json["link"].toString(), QUrl::StrictMode);
    // A missing or non-integer size becomes -1, which the check below rejects like any other size
    // that is not positive.
    download.proof.totalBytes = json["totalBytes"].toInteger(-1);
    download.proof.etag = json["etag"].toString().toLatin1();
    download.proof.lastModified = json["lastModified"].toString().toLatin1();
    const bool whole = !download.wallpaper.title().isEmpty() && !download.wallpaper.pageUrl().isEmpty() &&
                       download.proof.link.isValid() && download.proof.totalBytes > 0 &&
                       !download.proof.validator().isEmpty();
    return whole ? std::optional(download) : std::nullopt;
}

std::optional<InterruptedDownload> readRecord(const QString& recordPath)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A record longer than 64 KiB is cut here, no longer parses, and so counts as unreadable.
    const QJsonDocument json = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!json.isObject())
        return std::nullopt;
    return fromJson(json.object(), recordPath.chopped(recordSuffix.size()));
}

} // namespace

QString resumeRecordPath(const QString& partialPath)
{
    return partialPath + recordSuffix;
}

void writeResumeRecord(const InterruptedDownload& download)
{
    // QSaveFile writes to a temporary file and replaces the record only on commit, so a failed
    // write leaves the older record intact.
    QSaveFile file(resumeRecordPath(download.partialPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(toJson(download)).toJson()) < 0 || !file.commit())
        throw PlatformError(file.errorString());
}

void removeResumeRecord(const QString& partialPath)
{
    QFile::remove(resumeRecordPath(partialPath));
}

std::vector<InterruptedDownload> findInterruptedDownloads(const QString& folder)
{
    // Record names start with a dot, so without the Hidden flag they would not be listed on Unix.
    // Time sorts newest first by the record's modification time, and Reversed turns that round.
    const QDir dir(folder, QStringLiteral(".*") + recordSuffix, QDir::Time | QDir::Reversed,
                   QDir::Files | QDir::Hidden | QDir::System);
    std::vector<InterruptedDownload> found;
    for (const QString& name : dir.entryList()) {
        const QString recordPath = dir.filePath(name);
        std::optional<InterruptedDownload> download = readRecord(recordPath);
        if (!download || !QFileInfo(download->partialPath).isFile()) {
            QFile::remove(recordPath);
            continue;
        }
        // The lock object lasts only for this test, so a returned entry is not reserved for the
        // caller.
        if (!FileLock(download->partialPath).held())
            continue; // another download is writing it right now
        download->keptBytes = QFileInfo(download->partialPath).size();
        found.push_back(std::move(*download));
    }
    return found;
}

void discardInterruptedDownload(const QString& partialPath)
{
    // The partial file goes first: if the run ends between the two steps, the next scan drops the
    // lone record, whereas a partial file without a record would never be found.
    QFile::remove(partialPath);
    removeResumeRecord(partialPath);
}

} // namespace tideglass
