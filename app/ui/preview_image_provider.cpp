#include "preview_image_provider.h"

#include "platform/thread_priority.h"
#include "preview_shape.h"
#include "site/site_address.h"
#include "ui_logging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QThreadPool>
#include <QUrl>

#include <atomic>

namespace tideglass::ui {
namespace {

// What one request asks for: the picture's address and the corners it is
// cut to, from "<percent-encoded address>[?<corners>]".
struct PreviewRequest {
    QString address;
    QString cornersQuery;
    QSize size;

    QString cacheKey() const
    {
        return QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(cornersQuery, address);
    }
};

PreviewRequest previewRequestOf(const QString& id, QSize size)
{
    const qsizetype query = id.indexOf(u'?');
    return {QUrl::fromPercentEncoding(id.left(query).toUtf8()), query < 0 ? QString() : id.mid(query + 1), size};
}

// Decodes straight to the shown size: a JPEG is then decoded at a fraction
// of its full resolution instead of being scaled down afterwards.
QImage decodeAtSize(const QByteArray& bytes, const QSize& shownSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (shownSize.isValid() && full.isValid())
        reader.setScaledSize(full.scaled(shownSize, Qt::KeepAspectRatioByExpanding).boundedTo(full));
    return reader.read();
}

// Decoding gives way to drawing: each thread of the pool is lowered once.
void lowerDecodingThreadOnce()
{
    static thread_local const bool lowered = (lowerCurrentThreadPriority(), true);
    Q_UNUSED(lowered);
}

QImage shownPicture(const QByteArray& bytes, const PreviewRequest& request)
{
    const QImage picture = croppedToProportions(decodeAtSize(bytes, request.size), request.size);
    return withRoundCorners(picture, previewCornersFromQuery(request.cornersQuery));
}

// Where a response finds its picture; all of them outlive it.
struct PreviewSources {
    PreviewCache* memory;
    PreviewDiskCache* disk;
    QThreadPool* decoding;
    QNetworkAccessManager* network;
};

// One preview on its way from the disk cache, else from the site; decoded
// off the GUI thread either way.
class PreviewResponse : public QQuickImageResponse {
public:
    PreviewResponse(PreviewRequest request, PreviewSources sources) : request_(std::move(request)), sources_(sources) {}

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return error_; }

    // The engine cancels from its image reader thread; the reply belongs to
    // the GUI thread and is aborted there. An aborted reply finishes this
    // response with an error, as the engine expects of a cancelled one; one
    // cancelled before its fetch never starts it.
    void cancel() override
    {
        cancelled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (reply_)
                    reply_->abort();
            },
            Qt::QueuedConnection);
    }

    // The picture kept on disk, else the site's. Lives on the GUI thread.
    void start()
    {
        sources_.decoding->start([this] {
            lowerDecodingThreadOnce();
            if (!showFromDisk())
                QMetaObject::invokeMethod(this, &PreviewResponse::fetch, Qt::QueuedConnection);
        });
    }

    // The engine deletes a response once it has finished, so it finishes
    // exactly once, whichever thread gets there first.
    void finishWith(QImage image, QString error = {})
    {
        if (finished_.exchange(true))
            return;
        image_ = std::move(image);
        error_ = std::move(error);
        emit finished();
    }

private:
    // On the decoding thread: a kept picture that does not decode goes, and
    // the site is asked again.
    bool showFromDisk()
    {
        if (!keptOnDisk())
            return false;
        const std::optional<QByteArray> kept = sources_.disk->find(request_.address);
        if (!kept)
            return false;
        QImage image = shownPicture(*kept, request_);
        if (image.isNull()) {
            qCDebug(lcUi) << "Cached preview" << request_.address << "does not decode; fetching it again";
            sources_.disk->remove(request_.address);
            return false;
        }
        sources_.memory->insert(request_.cacheKey(), image);
        finishWith(std::move(image));
        return true;
    }

    // On the GUI thread, where the network manager lives.
    void fetch()
    {
        if (cancelled_) {
            finishWith({}, QStringLiteral("Cancelled"));
            return;
        }
        qCDebug(lcUi) << "Fetching preview" << request_.address;
        reply_ = sources_.network->get(QNetworkRequest(QUrl(request_.address)));
        connect(reply_, &QNetworkReply::finished, this, [this] { onFetched(); });
    }

    void onFetched()
    {
        QNetworkReply* reply = std::exchange(reply_, nullptr);
        if (!reply)
            return; // handled already
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcUi) << "Preview" << request_.address << "failed:" << reply->errorString();
            finishWith({}, reply->errorString());
            return;
        }
        const QByteArray bytes = reply->readAll();
        sources_.decoding->start([this, bytes] {
            lowerDecodingThreadOnce();
            QImage image = shownPicture(bytes, request_);
            if (image.isNull()) {
                qCDebug(lcUi) << "Preview" << request_.address << "could not be decoded";
                finishWith({}, QStringLiteral("Cannot decode the preview of %1").arg(request_.address));
                return;
            }
            if (keptOnDisk())
                sources_.disk->insert(request_.address, bytes); // only what decodes is kept
            sources_.memory->insert(request_.cacheKey(), image);
            finishWith(std::move(image));
        });
    }

    // The built-in catalogue's pictures are drawn in this process, at an
    // address that changes with every start: the disk would only fill up.
    bool keptOnDisk() const { return !isBuiltInCatalogueAddress(request_.address); }

    PreviewRequest request_;
    PreviewSources sources_;
    QPointer<QNetworkReply> reply_;
    std::atomic_bool cancelled_ = false;
    std::atomic_bool finished_ = false;
    QImage image_;
    QString error_;
};

} // namespace

std::optional<QImage> PreviewCache::find(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    if (const QImage* image = images_.object(key))
        return *image;
    return std::nullopt;
}

void PreviewCache::insert(const QString& key, const QImage& image)
{
    QMutexLocker lock(&mutex_);
    images_.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
}

qsizetype PreviewCache::bytesHeld() const
{
    QMutexLocker lock(&mutex_);
    return images_.totalCost();
}

PreviewImageProvider::PreviewImageProvider(const QString& diskFolder)
    : cache_(cacheBytes), disk_(diskFolder), network_(new QNetworkAccessManager)
{
    decoding_.setMaxThreadCount(1);
    network_->moveToThread(QCoreApplication::instance()->thread());
}

PreviewImageProvider::~PreviewImageProvider()
{
    network_->deleteLater();
}

QQuickImageResponse* PreviewImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    PreviewRequest request = previewRequestOf(id, requestedSize);
    const QString key = request.cacheKey();
    auto* response = new PreviewResponse(std::move(request), {&cache_, &disk_, &decoding_, network_});
    if (std::optional<QImage> cached = cache_.find(key)) {
        QMetaObject::invokeMethod(
            response, [response, image = *cached] { response->finishWith(image); }, Qt::QueuedConnection);
        return response;
    }
    response->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(response, &PreviewResponse::start, Qt::QueuedConnection);
    return response;
}

void installPreviewImages(QQmlEngine& engine)
{
    engine.addImageProvider(QString::fromLatin1(PreviewImageProvider::scheme),
                            new PreviewImageProvider(PreviewDiskCache::defaultFolder()));
}

} // namespace tideglass::ui
