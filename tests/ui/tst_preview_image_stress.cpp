// Preview pictures under load: requests made, cancelled and dropped by the
// thousand from the engine's image reader thread while their answers arrive.
// Labelled "stress" for ctest (ctest -LE stress leaves them out).

#include "fixture_server.h"
#include "jpeg_picture.h"
#include "preview_image_provider.h"
#include "temporary_cache.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>

using namespace tideglass::ui;
using tideglass::test::jpegAnswer;

namespace {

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

class PreviewImageStressTest : public QObject {
    Q_OBJECT

private slots:
    // The engine asks and cancels from its image reader thread while the
    // answers arrive on the GUI thread, as when a grid scrolls fast: every
    // response still finishes exactly once.
    void cancelledFromTheReaderThreadFinishesOnce()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/p.jpg", jpegAnswer(QSize(48, 60)));
        const tideglass::test::TemporaryCache cache;
        PreviewImageProvider provider(cache.path());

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
                    QQuickImageResponse* response =
                        provider.requestImageResponse(QString::fromLatin1(QUrl::toPercentEncoding(address)),
                                                      QSize(48, 60));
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
        const tideglass::test::TemporaryCache cache;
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
};

QTEST_MAIN(PreviewImageStressTest)
#include "tst_preview_image_stress.moc"
