#pragma once
// Preview pictures for the grid and the detail screen: fetched once, decoded
// at the size they are shown, and kept in a bounded in-memory cache so that
// scrolling back shows them without going to the network again. What the
// site sent is also kept on disk (preview_disk_cache.h), so that the next
// start shows them without the site.
//
// QML asks for "image://preview/<percent-encoded address>" with a sourceSize,
// and for round corners with "?radius=R&bottomRadius=B&width=W" after it
// (see preview_shape.h). The picture comes back cropped to the sourceSize's
// proportions.

#include "preview_disk_cache.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

class QNetworkAccessManager;
class QQmlEngine;

namespace tideglass::ui {

class PreviewCache {
public:
    explicit PreviewCache(qsizetype maximumBytes) { images_.setMaxCost(maximumBytes); }

    std::optional<QImage> find(const QString& key) const;
    void insert(const QString& key, const QImage& image);
    qsizetype bytesHeld() const;

private:
    mutable QMutex mutex_;
    QCache<QString, QImage> images_;
};

class PreviewImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr qsizetype cacheBytes = 64 * 1024 * 1024;
    static constexpr const char* scheme = "preview";

    // diskFolder: where the pictures are kept between runs.
    explicit PreviewImageProvider(const QString& diskFolder);
    ~PreviewImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    const PreviewCache& cache() const { return cache_; }

private:
    PreviewCache cache_;
    PreviewDiskCache disk_;
    QThreadPool decoding_;           // one thread of lower priority: decoding must not crowd out drawing
    QNetworkAccessManager* network_; // lives on the GUI thread
};

// Makes image://preview/ available to the engine's QML, its pictures kept in
// PreviewDiskCache::defaultFolder().
void installPreviewImages(QQmlEngine& engine);

} // namespace tideglass::ui
