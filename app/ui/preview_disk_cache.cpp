#include "preview_disk_cache.h"

#include "ui_logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace tideglass::ui {
namespace {

// An entry file: this tag, the SHA-256 of the picture, the picture.
constexpr QByteArrayView entryTag = "TGPREV01";
constexpr qsizetype sumBytes = 32;
constexpr qsizetype headerBytes = entryTag.size() + sumBytes;
const QString entrySuffix = QStringLiteral(".preview");

QByteArray sumOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString fileNameOf(const QString& address)
{
    return QString::fromLatin1(sumOf(address.toUtf8()).toHex()) + entrySuffix;
}

// The picture of an entry file's contents, when they are whole.
std::optional<QByteArray> pictureOf(const QByteArray& contents)
{
    if (contents.size() < headerBytes || !contents.startsWith(entryTag))
        return std::nullopt;
    QByteArray picture = contents.mid(headerBytes);
    if (sumOf(picture) != contents.mid(entryTag.size(), sumBytes))
        return std::nullopt;
    return picture;
}

} // namespace

PreviewDiskCache::PreviewDiskCache(QString folder, qint64 capBytes) : folder_(std::move(folder)), capBytes_(capBytes) {}

QString PreviewDiskCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/previews");
}

std::optional<QByteArray> PreviewDiskCache::find(const QString& address)
{
    QMutexLocker lock(&mutex_);
    indexOnce();
    const QString name = fileNameOf(address);
    const auto entry = entries_.find(name);
    if (entry == entries_.end())
        return std::nullopt;
    QFile file(pathOf(name));
    std::optional<QByteArray> picture;
    if (file.open(QIODevice::ReadOnly))
        picture = pictureOf(file.readAll());
    if (!picture) {
        qCDebug(lcUi) << "Cached preview" << address << "is damaged; it goes";
        forget(name);
        return std::nullopt;
    }
    entry->lastUsedMs = nextUseStamp();
    // The order of use outlives the run in the file's time; a file whose time
    // cannot be set only looks older.
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(entry->lastUsedMs), QFileDevice::FileModificationTime);
    return picture;
}

void PreviewDiskCache::insert(const QString& address, const QByteArray& picture)
{
    const qint64 bytes = headerBytes + picture.size();
    QMutexLocker lock(&mutex_);
    indexOnce();
    if (bytes > capBytes_ || !QDir().mkpath(folder_))
        return;
    const QString name = fileNameOf(address);
    forget(name);
    evictDownTo(capBytes_ - bytes);
    // Written beside its place and renamed over it: a reader never sees a
    // file half written.
    QSaveFile file(pathOf(name));
    const qint64 usedMs = nextUseStamp();
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(entryTag.data(), entryTag.size()) == entryTag.size() &&
        file.write(sumOf(picture)) == sumBytes && file.write(picture) == picture.size() && file.flush();
    // The time of use, in the order of this run's uses; the rename keeps it.
    if (written)
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(usedMs), QFileDevice::FileModificationTime);
    if (!written || !file.commit()) {
        qCDebug(lcUi) << "Preview" << address << "could not be cached:" << file.errorString();
        return;
    }
    entries_.insert(name, {bytes, usedMs});
    bytesHeld_ += bytes;
}

void PreviewDiskCache::remove(const QString& address)
{
    QMutexLocker lock(&mutex_);
    indexOnce();
    forget(fileNameOf(address));
}

qint64 PreviewDiskCache::bytesHeld()
{
    QMutexLocker lock(&mutex_);
    indexOnce();
    return bytesHeld_;
}

QString PreviewDiskCache::pathOf(const QString& fileName) const
{
    return folder_ + QLatin1Char('/') + fileName;
}

// What an earlier run left, read once, at the first use: a start that shows
// no preview never lists the folder.
void PreviewDiskCache::indexOnce()
{
    if (std::exchange(indexed_, true))
        return;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*") + entrySuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const qint64 lastUsedMs = file.lastModified().toMSecsSinceEpoch();
        entries_.insert(file.fileName(), {file.size(), lastUsedMs});
        bytesHeld_ += file.size();
        lastStampMs_ = std::max(lastStampMs_, lastUsedMs);
    }
    evictDownTo(capBytes_); // a smaller cap than last time
}

// The time of a use, later than every one before it even within one
// millisecond, so that the order of uses is never a tie.
qint64 PreviewDiskCache::nextUseStamp()
{
    lastStampMs_ = std::max(QDateTime::currentMSecsSinceEpoch(), lastStampMs_ + 1);
    return lastStampMs_;
}

void PreviewDiskCache::forget(const QString& fileName)
{
    const auto entry = entries_.find(fileName);
    if (entry == entries_.end())
        return;
    QFile::remove(pathOf(fileName));
    bytesHeld_ -= entry->bytes;
    entries_.erase(entry);
}

void PreviewDiskCache::evictDownTo(qint64 bytes)
{
    while (bytesHeld_ > bytes && !entries_.isEmpty()) {
        const auto oldest = std::min_element(entries_.cbegin(), entries_.cend(), [](const Entry& a, const Entry& b) {
            return a.lastUsedMs < b.lastUsedMs;
        });
        forget(QString(oldest.key())); // a copy: the entry goes
    }
}

} // namespace tideglass::ui
