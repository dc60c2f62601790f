// Preview pictures: decoded at the requested size, fetched once, bounded.

#include "fixture_server.h"
#include "preview_image_provider.h"

#include <QBuffer>
#include <QImage>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace tideglass::ui;

namespace {

std::string jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// Asks the provider as QML would and waits for the answer.
QImage request(PreviewImageProvider& provider, const QString& address, QSize size, QString* error = nullptr)
{
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(QString::fromLatin1(QUrl::toPercentEncoding(address)), size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10000))
        return {};
    if (error)
        *error = response->errorString();
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

} // namespace

class PreviewImageProviderTest : public QObject {
    Q_OBJECT

private slots:
    void decodesAtTheShownSizeAndFetchesOnce()
    {
        tideglass::test::FixtureServer server;
        tideglass::test::CannedResponse jpeg;
        jpeg.body = jpegOf(480, 600);
        jpeg.contentType = "image/jpeg";
        server.serve("/previews/a.jpg", jpeg);
        PreviewImageProvider provider;
        const QString address = server.origin() + "/previews/a.jpg";

        const QImage first = request(provider, address, QSize(240, 300));
        QCOMPARE(first.size(), QSize(240, 300));
        const QImage again = request(provider, address, QSize(240, 300));
        QCOMPARE(again.size(), QSize(240, 300));
        QCOMPARE(server.requestCount(), 1); // scrolling back: from memory
        QCOMPARE(provider.cache().bytesHeld(), first.sizeInBytes());

        // Never scaled up beyond the picture itself.
        QCOMPARE(request(provider, address, QSize(960, 1200)).size(), QSize(480, 600));
    }

    void failureGivesAnError()
    {
        tideglass::test::FixtureServer server;
        PreviewImageProvider provider;
        QString error;
        const QImage image = request(provider, server.origin() + "/missing.jpg", QSize(100, 100), &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
    }

    void cacheIsBounded()
    {
        PreviewCache cache(1000);
        QImage image(10, 10, QImage::Format_ARGB32); // 400 bytes
        cache.insert("a", image);
        cache.insert("b", image);
        cache.insert("c", image);
        QVERIFY(cache.bytesHeld() <= 1000);
        QVERIFY(!cache.find("a"));
        QVERIFY(cache.find("c"));
    }
};

QTEST_MAIN(PreviewImageProviderTest)
#include "tst_preview_image_provider.moc"
