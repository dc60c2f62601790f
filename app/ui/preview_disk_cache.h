#pragma once
// The preview pictures as the site sent them, kept in the user's cache folder
// between runs, so that a new start shows them without asking the site again.
//
// One file per address, named after the address's SHA-256, holding a check
// sum of the picture and the picture itself. A file whose sum does not match
// (cut short by a crash, changed by hand) counts as absent and goes. The
// files together stay under a cap: the least recently used go first, and a
// file's modification time records its last use, so the order outlives the
// run. A cache that cannot be read or written only makes previews slower:
// nothing here fails.
//
// Safe to use from any thread; the disk work runs on the caller's.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace tideglass::ui {

class PreviewDiskCache {
public:
    static constexpr qint64 defaultCapBytes = 200 * 1024 * 1024;

    // The entries live in folder, made when the first one is written.
    explicit PreviewDiskCache(QString folder, qint64 capBytes = defaultCapBytes);

    // "previews" in the application's folder of the user's cache location
    // (QStandardPaths::CacheLocation: $XDG_CACHE_HOME/APP on Linux).
    static QString defaultFolder();

    // The picture kept for address, which now counts as just used; nothing
    // when there is none or its file is damaged.
    std::optional<QByteArray> find(const QString& address);
    // Keeps the picture for address, written whole or not at all, then lets
    // the least recently used entries go until the total is under the cap.
    void insert(const QString& address, const QByteArray& picture);
    // Forgets the entry of address: its picture turned out unreadable.
    void remove(const QString& address);

    // The size of all entry files together, headers included (the folder is
    // read first when nothing else has read it yet).
    qint64 bytesHeld();

private:
    struct Entry {
        qint64 bytes = 0;
        qint64 lastUsedMs = 0;
    };

    QString pathOf(const QString& fileName) const;
    void indexOnce();
    qint64 nextUseStamp();
    void forget(const QString& fileName);
    void evictDownTo(qint64 bytes);

    QMutex mutex_;
    const QString folder_;
    const qint64 capBytes_;
    bool indexed_ = false;
    QHash<QString, Entry> entries_; // by file name
    qint64 bytesHeld_ = 0;
    qint64 lastStampMs_ = 0;
};

} // namespace tideglass::ui
