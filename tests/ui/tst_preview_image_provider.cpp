// Preview pictures: decoded at the requested size and cut to its shape,
// fetched once, bounded.

#include "fixture_server.h"
#include "jpeg_picture.h"
#include "preview_image_provider.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>

using namespace tideglass::ui;

namespace {

// A JPEG picture of that size, as the site serves previews.
tideglass::test::CannedResponse jpegAnswer(QSize size, int delayMs = 0)
{
    tideglass::test::CannedResponse jpeg;
    jpeg.body = tideglass::test::jpegPicture(size.width(), size.height());
    jpeg.contentType = "image/jpeg";
    jpeg.delayMs = delayMs;
    return jpeg;
}

// Asks the provider as QML would and waits for the answer.
QImage request(PreviewImageProvider& provider, const QString& address, QSize size, QString* error = nullptr,
               const QString& corners = {})
{
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(QString::fromLatin1(QUrl::toPercentEncoding(address)) + corners, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10000))
        return {};
    if (error)
        *error = response->errorString();
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

// Thirty images whose previews all change address with `round`.
const QByteArray droppedImagesQml =
    "import QtQuick\n"
    "Item {\n"
    "    property int round: 0\n"
    "    property string origin\n"
    "    property int ready: 0\n"
    "    Repeater {\n"
    "        model: 30\n"
    "        Image {\n"
    "            sourceSize: Qt.size(48, 60)\n"
    "            source: \"image://preview/\" + encodeURIComponent(origin + \"/previews/p.jpg?\" + round + \"-\" + index)\n"
    "            onStatusChanged: if (status === Image.Ready) ++parent.ready\n"
    "        }\n"
    "    }\n"
    "}";

} // namespace

class PreviewImageProviderTest : public QObject {
    Q_OBJECT

private slots:
    void decodesAtTheShownSizeAndFetchesOnce()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/a.jpg", jpegAnswer(QSize(480, 600)));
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

        // Another shape of the same picture is another entry.
        const QImage rounded = request(provider, address, QSize(240, 300), nullptr, "?radius=18&width=240");
        QCOMPARE(qAlpha(rounded.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(first.pixel(0, 0)), 255);
    }

    // The picture comes back with the shown size's proportions and with
    // transparent pixels outside its round corners, the radii measured
    // against the shown width.
    void cutsToTheShownShape_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QString>("corners");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QList<QPoint>>("transparent");
        QTest::addColumn<QList<QPoint>>("opaque");

        QTest::newRow("square") << QSize(480, 600) << QSize(240, 300) << QString() << QSize(240, 300)
                                << QList<QPoint>{} << QList<QPoint>{{0, 0}, {239, 0}, {0, 299}, {239, 299}};
        QTest::newRow("wider picture, middle kept") << QSize(800, 600) << QSize(200, 250) << QString() << QSize(200, 250)
                                                    << QList<QPoint>{} << QList<QPoint>{{0, 0}, {199, 249}};
        QTest::newRow("upper corners only")
            << QSize(480, 600) << QSize(240, 300) << QString("?radius=18&bottomRadius=0&width=240") << QSize(240, 300)
            << QList<QPoint>{{0, 0}, {3, 3}, {239, 0}, {236, 3}}
            << QList<QPoint>{{30, 0}, {0, 30}, {8, 8}, {120, 150}, {0, 299}, {239, 299}};
        QTest::newRow("all four corners")
            << QSize(480, 600) << QSize(240, 300) << QString("?radius=12&bottomRadius=12&width=240") << QSize(240, 300)
            << QList<QPoint>{{0, 0}, {239, 0}, {0, 299}, {239, 299}} << QList<QPoint>{{20, 0}, {0, 280}, {120, 150}};
        // Twice the shown width in pixels (a high-density screen): twice the radius.
        QTest::newRow("radius scaled to the pixels")
            << QSize(480, 600) << QSize(480, 600) << QString("?radius=18&bottomRadius=0&width=240") << QSize(480, 600)
            << QList<QPoint>{{0, 0}, {8, 8}} << QList<QPoint>{{40, 0}, {0, 599}};
        QTest::newRow("radius beyond half the picture")
            << QSize(100, 100) << QSize(100, 100) << QString("?radius=500&width=100") << QSize(100, 100)
            << QList<QPoint>{{0, 0}, {99, 0}} << QList<QPoint>{{50, 1}, {1, 50}, {50, 50}};
        QTest::newRow("unreadable corners are square")
            << QSize(100, 100) << QSize(100, 100) << QString("?radius=x&width=") << QSize(100, 100)
            << QList<QPoint>{} << QList<QPoint>{{0, 0}, {99, 99}};
    }

    void cutsToTheShownShape()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, requested);
        QFETCH(QString, corners);
        QFETCH(QSize, expected);
        QFETCH(QList<QPoint>, transparent);
        QFETCH(QList<QPoint>, opaque);

        tideglass::test::FixtureServer server;
        server.serve("/previews/a.jpg", jpegAnswer(picture));
        PreviewImageProvider provider;

        const QImage image = request(provider, server.origin() + "/previews/a.jpg", requested, nullptr, corners);
        QCOMPARE(image.size(), expected);
        for (const QPoint& point : transparent)
            QVERIFY2(qAlpha(image.pixel(point)) == 0, qPrintable(QString("(%1, %2)").arg(point.x()).arg(point.y())));
        for (const QPoint& point : opaque)
            QVERIFY2(qAlpha(image.pixel(point)) == 255, qPrintable(QString("(%1, %2)").arg(point.x()).arg(point.y())));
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

    // The engine asks and cancels from its image reader thread while the
    // answers arrive on the GUI thread, as when a grid scrolls fast: every
    // response still finishes exactly once.
    void cancelledFromTheReaderThreadFinishesOnce()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/p.jpg", jpegAnswer(QSize(48, 60)));
        PreviewImageProvider provider;

        QThread readerThread;
        readerThread.start();
        QObject reader;
        reader.moveToThread(&readerThread);
        constexpr int batches = 40;
        constexpr int batchSize = 25;
        std::atomic<int> finishes = 0;
        QMetaObject::invokeMethod(&reader, [&] {
            for (int batch = 0; batch < batches; ++batch) {
                std::vector<QQuickImageResponse*> responses;
                for (int i = 0; i < batchSize; ++i) {
                    const QString address = server.origin() + QString("/previews/p.jpg?%1-%2").arg(batch).arg(i);
                    QQuickImageResponse* response = provider.requestImageResponse(
                        QString::fromLatin1(QUrl::toPercentEncoding(address)), QSize(48, 60));
                    QObject::connect(response, &QQuickImageResponse::finished, &reader, [&finishes, response] {
                        ++finishes;
                        response->deleteLater();
                    });
                    responses.push_back(response);
                }
                QThread::usleep(1000 + 500 * (batch % 8)); // some answers are on their way, some are in
                for (QQuickImageResponse* response : responses) {
                    response->cancel();
                    QThread::usleep(100);
                }
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(finishes.load(), batches * batchSize, 30000);
        QTest::qWait(200);
        QCOMPARE(finishes.load(), batches * batchSize);
        readerThread.quit();
        readerThread.wait();
    }

    // Images made and dropped while their previews are still on their way,
    // as in a grid scrolled fast: the engine cancels the requests from its
    // own thread while the answers arrive. Nothing breaks, and the images of
    // the last round all come.
    void imagesDroppedWhileLoading()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/p.jpg", jpegAnswer(QSize(48, 60), 2));
        QQmlEngine engine;
        installPreviewImages(engine);
        QQmlComponent component(&engine);
        component.setData(droppedImagesQml, QUrl());
        std::unique_ptr<QObject> grid(component.create());
        QVERIFY2(grid, qPrintable(component.errorString()));
        grid->setProperty("origin", server.origin());
        for (int round = 1; round <= 150; ++round) {
            grid->setProperty("round", round); // every image asks anew, the last answers are dropped
            QTest::qWait(round % 5);
        }
        grid->setProperty("ready", 0);
        grid->setProperty("round", 1000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("ready").toInt(), 30, 20000);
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
