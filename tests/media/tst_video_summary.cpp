// Thumbnails and facts of real clips made by ffmpeg, through the real libmpv,
// and their cache in a temporary cache folder.

#include "image_difference.h"
#include "media/video_summary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace tideglass;
using test::meanDifference;

namespace {

const QString clipDir = QStringLiteral(TIDEGLASS_TEST_CLIP_DIR);

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one cache
// folder and one folder of copied clips. What an earlier test cached is still there for a later
// one, so tests mostly keep apart by giving their copies different names.
class VideoSummaryTest : public QObject {
    Q_OBJECT

    QTemporaryDir cache_;
    QTemporaryDir files_;

    QString cacheFolder() const { return cache_.filePath("thumbnails"); }

    // A copy of a test clip among the test's files, so that the cache keys
    // are the test's own.
    QString copyOfClip(const QString& clip, const QString& name)
    {
        // QFile::copy refuses to overwrite, so an older copy has to go first. Both rows of
        // sizesAndShortClips rely on this, since they copy to the same name.
        const QString copy = files_.filePath(name);
        QFile::remove(copy);
        if (!QFile::copy(clipDir + "/" + clip, copy))
            return {};
        return copy;
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C"); // as the application's engine does, for libmpv
        // Set before the first call of thumbnailCacheFolder, so that the default folder checked
        // below lies in the temporary directory and not in the user's own cache. The other tests
        // pass cacheFolder() explicitly, which is a different folder.
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        QCOMPARE(thumbnailCacheFolder(), cache_.path() + "/Tideglass/thumbnails");
    }

    void differentClipsGiveDifferentThumbnails()
    {
        // The copies are named HD and 4K although both clips are 640x360: facts taken from the
        // file name instead of the content would fail the checks below.
        const VideoSummary pattern =
            summarizeVideo(copyOfClip("testsrc-3s-640x360.mp4", "pattern-HD.mp4"), cacheFolder(), {});
        const VideoSummary bars =
            summarizeVideo(copyOfClip("smptebars-2s-640x360.mp4", "bars-4K.mp4"), cacheFolder(), {});
        QVERIFY(pattern.playable);
        QVERIFY(bars.playable);
        QCOMPARE(videoFactsText(pattern.facts), QString("640x360 \u00B7 0:03"));
        QCOMPARE(videoFactsText(bars.facts), QString("640x360 \u00B7 0:02"));
        QVERIFY(pattern.thumbnailPath.startsWith(cacheFolder()));
        const QImage patternPicture(pattern.thumbnailPath);
        const QImage barsPicture(bars.thumbnailPath);
        // 270 lines at 16:9 make a width of 480. An image that failed to load has the size 0x0 and
        // stops here, before the pixels are compared.
        QCOMPARE(patternPicture.size(), QSize(probeFrameWidth, 270)); // 16:9 kept
        // Not blank, and not the same picture.
        QImage black(patternPicture.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(meanDifference(patternPicture, black) > 20);
        const double apart = meanDifference(patternPicture, barsPicture);
        QVERIFY2(apart > 20, qPrintable(QString::number(apart)));
    }

    // Other sizes and lengths: a small picture is scaled up to the frame's
    // width, and a clip shorter than the frame's moment shows its first frame.
    void sizesAndShortClips_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("frameSize");
        // The 160x90 picture grows threefold to 480x270; the 4:3 one below grows by 1.5, from
        // 320x240 to 480x360.
        QTest::newRow("12 s, 160x90") << "testsrc-12s-160x90.mp4" << QSize(160, 90) << QSize(probeFrameWidth, 270);
        QTest::newRow("half a second, 4:3")
            << "testsrc-half-second-320x240.mp4" << QSize(320, 240) << QSize(probeFrameWidth, 360);
    }

    void sizesAndShortClips()
    {
        QFETCH(QString, clip);
        QFETCH(QSize, size);
        QFETCH(QSize, frameSize);
        // Both rows use the same path, so a summary left from the first row must not answer for
        // the second; the size check would show it.
        const VideoSummary summary = summarizeVideo(copyOfClip(clip, "clip-HD.mp4"), cacheFolder(), {});
        QVERIFY(summary.playable);
        QCOMPARE(QSize(summary.facts.width, summary.facts.height), size);
        QCOMPARE(QImage(summary.thumbnailPath).size(), frameSize);
    }

    // The frame is the one at 1 s exactly, decoded from the only keyframe at
    // the start: it is white, the frames before and after it are black.
    void frameIsTheOneAtOneSecond()
    {
        const VideoSummary summary =
            summarizeVideo(copyOfClip("white-frame-at-1s-3s-320x180.mp4", "flash-HD.mp4"), cacheFolder(), {});
        QVERIFY(summary.playable);
        const QImage picture(summary.thumbnailPath);
        QCOMPARE(picture.size(), QSize(probeFrameWidth, 270));
        QImage black(picture.size(), QImage::Format_Grayscale8);
        black.fill(Qt::black);
        const double brightness = meanDifference(picture, black);
        // A seek that stopped at the keyframe, or was off by one frame, would give a black picture
        // and a value near 0.
        QVERIFY2(brightness > 200, qPrintable(QString::number(brightness)));
    }

    void filesThatAreNoVideoCannotBePlayed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is no video\n");
        QTest::newRow("empty") << QByteArray();
        // The length is passed because the content starts with a null byte, where a plain C string
        // would end. The literal is split after \x18 because the f that follows is a hex digit and
        // would be read as part of the escape. The box states its size as 0x18, which is 24, so
        // the file ends right after its header box.
        QTest::newRow("cut MP4") << QByteArray("\0\0\0\x18"
                                               "ftypisom\0\0\0\0isommp41",
                                               24);
    }

    void filesThatAreNoVideoCannotBePlayed()
    {
        QFETCH(QByteArray, content);
        QFile file(files_.filePath("x.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const VideoSummary summary = summarizeVideo(file.fileName(), cacheFolder(), {});
        QVERIFY(!summary.playable);
        QVERIFY(summary.thumbnailPath.isEmpty());
        // A failed probe is cached as well: the lookup returns a value, and that value says the
        // file is not playable. An empty optional would mean the file was never looked at.
        QVERIFY(cachedVideoSummary(file.fileName(), cacheFolder()));
        QVERIFY(!cachedVideoSummary(file.fileName(), cacheFolder())->playable);
        // No frame file may remain in the shared folder, neither from this probe nor from those of
        // the tests before.
        QCOMPARE(QDir(cacheFolder()).entryList({"frame-*"}, QDir::Files), QStringList{});
    }

    // A second look finds the kept summary; a changed file is looked at anew.
    void cacheKeepsSummariesUntilTheFileChanges()
    {
        const QString file = copyOfClip("testsrc-3s-640x360.mp4", "kept-HD.mp4");
        // The same clip was already summarised under another name, so equal content alone must not
        // produce a hit.
        QVERIFY(!cachedVideoSummary(file, cacheFolder()));
        const VideoSummary first = summarizeVideo(file, cacheFolder(), {});
        const std::optional<VideoSummary> kept = cachedVideoSummary(file, cacheFolder());
        QVERIFY(kept);
        QCOMPARE(kept->thumbnailPath, first.thumbnailPath);
        QCOMPARE(kept->facts.width, 640);
        QCOMPARE(kept->facts.durationSeconds, first.facts.durationSeconds);

        QFile replaced(file);
        // Rewriting in place keeps the path and changes the content, so a lookup that went by path
        // alone would return the old summary.
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write("no longer a video");
        replaced.close();
        QVERIFY(!cachedVideoSummary(file, cacheFolder()));
        QVERIFY(!summarizeVideo(file, cacheFolder(), {}).playable);
    }

    void stopEndsTheProbeWithoutKeepingIt()
    {
        const QString file = copyOfClip("testsrc-12s-160x90.mp4", "stopped-HD.mp4");
        std::stop_source stop;
        // Requested before the call, so the outcome does not depend on how fast the probe runs.
        stop.request_stop();
        QVERIFY(!summarizeVideo(file, cacheFolder(), stop.get_token()).playable);
        // An interrupted probe looks unplayable like a broken file, but unlike one it must not be
        // cached, or a good clip would stay marked as unplayable.
        QVERIFY(!cachedVideoSummary(file, cacheFolder())); // made again next time
        QVERIFY(summarizeVideo(file, cacheFolder(), {}).playable);
    }

    void missingFileFails()
    {
        // A missing file is reported by an exception, not by a summary that is not playable.
        QVERIFY_THROWS_EXCEPTION(std::exception, summarizeVideo(files_.filePath("gone.mp4"), cacheFolder(), {}));
    }

    void texts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("length");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("rounded up") << 11.6 << "0:12";
        QTest::newRow("minutes") << 754.0 << "12:34";
        // 3723 s is 3600 + 2 * 60 + 3. Minutes are padded to two digits only when hours come
        // before them.
        QTest::newRow("hours") << 3723.0 << "1:02:03";
    }

    void texts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, length);
        QCOMPARE(lengthText(seconds), length);
    }

    void sizeTexts()
    {
        // Units are powers of 1024: 88,290,099 / 1,048,576 is 84.2, where a decimal megabyte would
        // give 88.3.
        QCOMPARE(fileSizeText(88'290'099), QString("84.2 MB"));
        QCOMPARE(fileSizeText(1'503'238'554), QString("1.4 GB"));
        QCOMPARE(fileSizeText(0), QString("0 bytes"));
    }
};

QTEST_GUILESS_MAIN(VideoSummaryTest)
#include "tst_video_summary.moc"
