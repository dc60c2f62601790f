#include "video_summary.h"

#include "core/failure.h"
#include "media_logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef __GLIBC__
#  include <malloc.h>
#endif

namespace tideglass {
namespace {

// Changing what a summary holds or how its frame is made: a new version
// leaves the old entries unread.
constexpr int summaryFormatVersion = 1;

QString cacheKeyOf(const QFileInfo& file)
{
    const QString identity = QStringLiteral("%1\n%2\n%3\n%4")
                                 .arg(summaryFormatVersion)
                                 .arg(file.absoluteFilePath())
                                 .arg(file.size())
                                 .arg(file.lastModified().toMSecsSinceEpoch());
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QFileInfo existingFile(const QString& file)
{
    QFileInfo info(file);
    if (!info.isFile())
        throw PlatformError(QStringLiteral("No such file: %1").arg(file));
    return info;
}

std::optional<VideoSummary> readSummary(const QDir& folder, const QString& key)
{
    QFile record(folder.filePath(key + QStringLiteral(".json")));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject fields = QJsonDocument::fromJson(record.readAll()).object();
    if (fields.isEmpty())
        return std::nullopt;
    VideoSummary summary;
    summary.playable = fields.value(QStringLiteral("playable")).toBool();
    if (!summary.playable)
        return summary;
    summary.facts = {fields.value(QStringLiteral("width")).toInt(), fields.value(QStringLiteral("height")).toInt(),
                     fields.value(QStringLiteral("duration")).toDouble()};
    summary.thumbnailPath = folder.filePath(key + QStringLiteral(".jpg"));
    if (!QFileInfo::exists(summary.thumbnailPath))
        return std::nullopt;
    return summary;
}

// The record is written last: an entry counts once it is there.
void keepSummary(const QDir& folder, const QString& key, const VideoSummary& summary)
{
    QJsonObject fields{{QStringLiteral("playable"), summary.playable}};
    if (summary.playable) {
        fields.insert(QStringLiteral("width"), summary.facts.width);
        fields.insert(QStringLiteral("height"), summary.facts.height);
        fields.insert(QStringLiteral("duration"), summary.facts.durationSeconds);
    }
    QSaveFile record(folder.filePath(key + QStringLiteral(".json")));
    if (!record.open(QIODevice::WriteOnly) || record.write(QJsonDocument(fields).toJson()) < 0 || !record.commit())
        qCWarning(lcMedia).noquote() << "Could not keep a thumbnail's record:" << record.errorString();
}

// A new, unused name for a frame in the cache folder, ending in ".jpg" (the
// extension tells libmpv the format).
QString temporaryFramePath(const QDir& folder)
{
    QTemporaryFile frame(folder.filePath(QStringLiteral("frame-XXXXXX.jpg")));
    if (!frame.open())
        throw PlatformError(QStringLiteral("Could not write into %1: %2").arg(folder.path(), frame.errorString()));
    frame.setAutoRemove(false);
    return frame.fileName();
}

// Each probe runs on a new thread, and glibc keeps what a thread's arena
// freed (the decoder's full-size frames, tens of megabytes a probe) for that
// arena's next use, which never comes: it goes back to the system instead.
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

QString thumbnailCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Tideglass/thumbnails");
}

std::optional<VideoSummary> cachedVideoSummary(const QString& file, const QString& cacheFolder)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return std::nullopt;
    return readSummary(QDir(cacheFolder), cacheKeyOf(info));
}

VideoSummary summarizeVideo(const QString& file, const QString& cacheFolder, std::stop_token stop)
{
    const QDir folder(cacheFolder);
    const QString key = cacheKeyOf(existingFile(file));
    if (std::optional<VideoSummary> kept = readSummary(folder, key))
        return *kept;
    folder.mkpath(QStringLiteral("."));
    const QString framePath = temporaryFramePath(folder);
    const std::optional<VideoFacts> facts = probeVideo(file, framePath, stop);
    giveBackFreedMemory();
    VideoSummary summary;
    if (facts) {
        const QString kept = folder.filePath(key + QStringLiteral(".jpg"));
        QFile::remove(kept);
        // When the frame cannot take its place it is shown this time and made again next time.
        summary = {true, *facts, QFile::rename(framePath, kept) ? kept : framePath};
    } else {
        QFile::remove(framePath);
    }
    if (!stop.stop_requested() && summary.thumbnailPath != framePath)
        keepSummary(folder, key, summary);
    return summary;
}

QString videoFactsText(const VideoFacts& facts)
{
    return pictureSizeText(facts) + QStringLiteral(" \u00B7 ") + lengthText(facts.durationSeconds);
}

QString pictureSizeText(const VideoFacts& facts)
{
    return QStringLiteral("%1x%2").arg(facts.width).arg(facts.height);
}

QString lengthText(double seconds)
{
    const auto whole = qint64(seconds + 0.5);
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3").arg(whole / 3600).arg(twoDigits(whole / 60 % 60), twoDigits(whole % 60));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(twoDigits(whole % 60));
}

QString fileSizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace tideglass
