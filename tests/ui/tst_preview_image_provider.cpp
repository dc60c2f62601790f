// Preview pictures: decoded at the requested size and cut to its shape,
// fetched once, bounded, kept on disk for the next start.

#include "fixture_server.h"
#include "jpeg_picture.h"
#include "preview_disk_cache.h"
#include "preview_image_provider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tideglass::ui;
using tideglass::test::jpegAnswer;

namespace {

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

} // namespace

class PreviewImageProviderTest : public QObject {
    Q_OBJECT

private slots:
    void decodesAtTheShownSizeAndFetchesOnce()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/a.jpg", jpegAnswer(QSize(480, 600)));
        const QTemporaryDir disk;
        PreviewImageProvider provider(disk.path());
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

        QTest::newRow("square") << QSize(480, 600) << QSize(240, 300) << QString() << QSize(240, 300) << QList<QPoint>{}
                                << QList<QPoint>{{0, 0}, {239, 0}, {0, 299}, {239, 299}};
        QTest::newRow("wider picture, middle kept")
            << QSize(800, 600) << QSize(200, 250) << QString() << QSize(200, 250) << QList<QPoint>{}
            << QList<QPoint>{{0, 0}, {199, 249}};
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
            << QSize(100, 100) << QSize(100, 100) << QString("?radius=x&width=") << QSize(100, 100) << QList<QPoint>{}
            << QList<QPoint>{{0, 0}, {99, 99}};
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
        const QTemporaryDir disk;
        PreviewImageProvider provider(disk.path());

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
        const QTemporaryDir disk;
        PreviewImageProvider provider(disk.path());
        QString error;
        const QImage image = request(provider, server.origin() + "/missing.jpg", QSize(100, 100), &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
    }

    // A second start finds the pictures of the first on disk, at any size,
    // without asking the site; its first request for them counts as a use.
    void nextStartShowsThemWithoutTheSite()
    {
        tideglass::test::FixtureServer server;
        server.serve("/previews/a.jpg", jpegAnswer(QSize(480, 600)));
        const QString address = server.origin() + "/previews/a.jpg";
        const QTemporaryDir disk;
        {
            PreviewImageProvider first(disk.path());
            QCOMPARE(request(first, address, QSize(240, 300)).size(), QSize(240, 300));
        }
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files).size(), 1);

        PreviewImageProvider second(disk.path());
        QCOMPARE(request(second, address, QSize(120, 150)).size(), QSize(120, 150));
        QCOMPARE(request(second, address, QSize(200, 200), nullptr, "?radius=12&width=200").size(), QSize(200, 200));
        QCOMPARE(server.requestCount(), 1);
    }

    // What is damaged on disk is passed over and fetched again, then kept
    // whole once more.
    void damagedEntryIsFetchedAgain_data()
    {
        QTest::addColumn<int>("keptBytes");   // of the entry file; -1 keeps all
        QTest::addColumn<int>("changedByte"); // changed in what is kept; -1 for none
        QTest::newRow("cut short") << 1000 << -1;
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("header only") << 40 << -1;
        QTest::newRow("a byte of the picture changed") << -1 << 600;
        QTest::newRow("a byte of the check sum changed") << -1 << 10;
    }

    void damagedEntryIsFetchedAgain()
    {
        QFETCH(int, keptBytes);
        QFETCH(int, changedByte);
        tideglass::test::FixtureServer server;
        server.serve("/previews/a.jpg", jpegAnswer(QSize(480, 600)));
        const QString address = server.origin() + "/previews/a.jpg";
        const QTemporaryDir disk;
        {
            PreviewImageProvider first(disk.path());
            QVERIFY(!request(first, address, QSize(240, 300)).isNull());
        }
        const QString entry = QDir(disk.path()).entryInfoList(QDir::Files).first().filePath();
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray contents = file.readAll();
        if (keptBytes >= 0)
            contents.truncate(keptBytes);
        if (changedByte >= 0)
            contents[changedByte] = char(contents[changedByte] ^ 0x5a);
        QVERIFY(file.resize(0) && file.seek(0) && file.write(contents) == contents.size());
        file.close();

        {
            PreviewImageProvider second(disk.path());
            QString error;
            QCOMPARE(request(second, address, QSize(240, 300), &error).size(), QSize(240, 300));
            QCOMPARE(error, QString());
            QCOMPARE(server.requestCount(), 2);
        }
        PreviewImageProvider third(disk.path());
        QVERIFY(!request(third, address, QSize(240, 300)).isNull());
        QCOMPARE(server.requestCount(), 2);
    }

    // Over the cap, the entries used longest ago go first, in the order of
    // use that the files' times carry over to the next start.
    void diskCapLetsTheLeastRecentlyUsedGo()
    {
        const QTemporaryDir disk;
        const QByteArray picture(100, 'p'); // 140 bytes with the header
        const qint64 cap = 3 * 140 + 10;
        {
            PreviewDiskCache cache(disk.path(), cap);
            cache.insert("a", picture);
            cache.insert("b", picture);
            cache.insert("c", picture);
            QCOMPARE(cache.bytesHeld(), 3 * 140);
            QVERIFY(cache.find("a")); // now the last used
            cache.insert("d", picture);
            QVERIFY(cache.bytesHeld() <= cap);
            QVERIFY(!cache.find("b"));
            QVERIFY(cache.find("c")); // now the last used
        }
        PreviewDiskCache next(disk.path(), cap);
        QCOMPARE(next.bytesHeld(), 3 * 140);
        next.insert("e", picture);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files).size(), 3);
        QVERIFY(!next.find("a"));
        for (const char* kept : {"c", "d", "e"})
            QCOMPARE(next.find(kept), std::optional<QByteArray>(picture));

        // A picture larger than the whole cap is not kept, and costs nothing.
        next.insert("huge", QByteArray(int(cap), 'h'));
        QVERIFY(!next.find("huge"));
        QCOMPARE(next.bytesHeld(), 3 * 140);

        // A smaller cap at the next start lets the oldest go at once.
        PreviewDiskCache smaller(disk.path(), 2 * 140);
        QCOMPARE(smaller.bytesHeld(), 2 * 140);
        QVERIFY(!smaller.find("c"));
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
