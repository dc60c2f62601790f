// The player against the real libmpv and a generated clip: it plays by
// itself, loops, seeks, pauses, resumes and releases; it opens nothing that a
// file refers to; and a second player reuses the loaded library.

#include "video_scene.h"
#include "x_display.h"

#include "video_libs/playback_library.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <clocale>

using namespace tideglass;
using namespace tideglass::test;

namespace {

constexpr double clipDurationMs = 3000;
constexpr double frameMs = 40; // 25 frames a second
constexpr int playbackTimeoutMs = 20000;

} // namespace

class TestVideoPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsByItselfAndReportsDuration();
    void wrapsAroundAtTheEnd();
    void seekLandsWithinOneFrame_data();
    void seekLandsWithinOneFrame();
    void pauseHoldsThePositionAndPlayResumes();
    void requestsRightAfterOpenApplyToTheOpenedFile_data();
    void requestsRightAfterOpenApplyToTheOpenedFile();
    void releaseStopsPlaybackAndPicture();
    void secondPlayerReusesTheLoadedLibrary();
    void otherNumberFormatIsReported();
    void filesReferringToOtherFilesAreNotFollowed_data();
    void filesReferringToOtherFilesAreNotFollowed();
    void frameShownFollowsWhatIsOpened();
    void streamsOnlyOverHttp_data();
    void streamsOnlyOverHttp();

private:
    void waitUntilPlaying();
    std::unique_ptr<VideoScene> scene_;
};

void TestVideoPlayer::initTestCase()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    QVERIFY2(QFile::exists(patternClip()), "run the video_test_clip fixture first");
    std::setlocale(LC_NUMERIC, "C"); // as the engine does at its start, for libmpv
    QString error;
    QVERIFY2(initializePlaybackLibrary(&error), qPrintable(error));
}

void TestVideoPlayer::init()
{
    scene_ = std::make_unique<VideoScene>();
    QVERIFY(scene_->show());
}

void TestVideoPlayer::cleanup()
{
    scene_.reset();
}

void TestVideoPlayer::waitUntilPlaying()
{
    scene_->play(patternClip());
    QTRY_VERIFY_WITH_TIMEOUT(scene_->player()->isPlaying(), playbackTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(scene_->player()->durationMs() > 0, playbackTimeoutMs);
}

void TestVideoPlayer::playsByItselfAndReportsDuration()
{
    VideoPlayer* player = scene_->player();
    QVERIFY(player->isAvailable());
    QCOMPARE(player->isPlaying(), false);
    QCOMPARE(player->positionMs(), 0.0);

    scene_->play(patternClip()); // no play request
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), playbackTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 500, playbackTimeoutMs);
    QVERIFY2(qAbs(player->durationMs() - clipDurationMs) <= frameMs, qPrintable(QString::number(player->durationMs())));
}

void TestVideoPlayer::wrapsAroundAtTheEnd()
{
    VideoPlayer* player = scene_->player();
    double highest = 0;
    bool wrapped = false;
    connect(player, &VideoPlayer::positionMsChanged, this, [&] {
        if (player->positionMs() < highest - 1000)
            wrapped = true;
        highest = qMax(highest, player->positionMs());
    });
    waitUntilPlaying();
    QTRY_VERIFY_WITH_TIMEOUT(wrapped, playbackTimeoutMs);
    QVERIFY2(highest > clipDurationMs - 500, qPrintable(QString::number(highest)));
    QVERIFY(player->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 500, playbackTimeoutMs); // and on it goes
}

void TestVideoPlayer::seekLandsWithinOneFrame_data()
{
    QTest::addColumn<double>("targetMs");
    QTest::newRow("near the start") << 480.0;
    QTest::newRow("middle, between frames") << 1517.0;
    QTest::newRow("near the end") << 2760.0;
}

void TestVideoPlayer::seekLandsWithinOneFrame()
{
    QFETCH(double, targetMs);
    VideoPlayer* player = scene_->player();
    waitUntilPlaying();
    player->pause();
    QTRY_VERIFY(!player->isPlaying());

    player->seekTo(targetMs);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player->positionMs() - targetMs) <= frameMs,
                              qPrintable(QString::number(player->positionMs())), playbackTimeoutMs);
}

void TestVideoPlayer::pauseHoldsThePositionAndPlayResumes()
{
    VideoPlayer* player = scene_->player();
    waitUntilPlaying();
    player->pause();
    QCOMPARE(player->isPlaying(), false); // readable at once
    player->seekTo(1000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->positionMs() - 1000) <= frameMs, playbackTimeoutMs);

    const double held = player->positionMs();
    QSignalSpy moved(player, &VideoPlayer::positionMsChanged);
    QVERIFY(!moved.wait(1500));
    QCOMPARE(player->positionMs(), held);
    QCOMPARE(player->isPlaying(), false);

    player->play();
    QCOMPARE(player->isPlaying(), true);
    QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > held + 500, playbackTimeoutMs);
}

void TestVideoPlayer::requestsRightAfterOpenApplyToTheOpenedFile_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("output ready") << true;
    QTest::newRow("output not made yet") << false;
}

// Without waiting between them: open, seek, pause. Before the output exists
// all three wait; while the file opens the seek and the pause wait.
void TestVideoPlayer::requestsRightAfterOpenApplyToTheOpenedFile()
{
    QFETCH(bool, shownFirst);
    scene_ = std::make_unique<VideoScene>();
    if (shownFirst)
        QVERIFY(scene_->show());
    VideoPlayer* player = scene_->player();
    scene_->play(patternClip());
    player->seekTo(2000);
    player->pause();
    if (!shownFirst)
        QVERIFY(scene_->show());

    QTRY_VERIFY_WITH_TIMEOUT(player->durationMs() > 0, playbackTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player->positionMs() - 2000) <= frameMs,
                              qPrintable(QString::number(player->positionMs())), playbackTimeoutMs);
    QTRY_COMPARE(player->isPlaying(), false);
}

void TestVideoPlayer::releaseStopsPlaybackAndPicture()
{
    VideoPlayer* player = scene_->player();
    waitUntilPlaying();
    const QPoint centre(scene_->view().width() / 2, scene_->view().height() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(!colourNear(scene_->grab().pixelColor(centre), Qt::black), playbackTimeoutMs);

    QSignalSpy released(player, &VideoPlayer::released);
    player->release();
    QCOMPARE(released.count(), 1);
    QCOMPARE(player->isPlaying(), false);
    QTRY_VERIFY_WITH_TIMEOUT(colourNear(scene_->grab().pixelColor(centre), Qt::black, 8), playbackTimeoutMs);

    player->play(); // nothing follows a release
    player->open(patternClip());
    QCOMPARE(player->isPlaying(), false);
    player->release();
    QCOMPARE(released.count(), 1);
}

void TestVideoPlayer::secondPlayerReusesTheLoadedLibrary()
{
    waitUntilPlaying();
    // Were the library looked up again, this name would fail it.
    const QByteArray previous = qgetenv("TIDEGLASS_MPV_LIBRARY");
    qputenv("TIDEGLASS_MPV_LIBRARY", "libmpv-does-not-exist.so");
    VideoPlayer* second = scene_->replacePlayer();
    QVERIFY(second->isAvailable());
    QVERIFY(initializePlaybackLibrary());
    if (previous.isNull())
        qunsetenv("TIDEGLASS_MPV_LIBRARY");
    else
        qputenv("TIDEGLASS_MPV_LIBRARY", previous);

    scene_->play(patternClip());
    QTRY_VERIFY_WITH_TIMEOUT(second->isPlaying(), playbackTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(second->positionMs() > 500, playbackTimeoutMs);
}

void TestVideoPlayer::filesReferringToOtherFilesAreNotFollowed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content");
    const QString other = testClip(QStringLiteral("testsrc-1s-320x180.ts"));
    QTest::newRow("plain playlist") << "list.m3u" << other + "\n";
    QTest::newRow("extended playlist") << "list.m3u"
                                       << "#EXTM3U\n#EXTINF:1,clip\n" + other + "\n";
    QTest::newRow("edit list") << "list.edl"
                               << "# mpv EDL v0\n" + other + "\n";
    QTest::newRow("HLS manifest") << "list.m3u8"
                                  << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + other + "\n#EXT-X-ENDLIST\n";
    QTest::newRow("disguised as MP4") << "list.mp4"
                                      << "#EXTM3U\n" + other + "\n";
}

// Followed, the referring file would play the 1 s clip it names.
void TestVideoPlayer::filesReferringToOtherFilesAreNotFollowed()
{
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    QTemporaryDir dir;
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    file.close();

    VideoPlayer* player = scene_->player();
    QSignalSpy failed(player, &VideoPlayer::openFailed);
    QSignalSpy durations(player, &VideoPlayer::durationMsChanged);
    player->open(file.fileName());
    QVERIFY(failed.wait(playbackTimeoutMs));
    QCOMPARE(durations.count(), 0);
    QTRY_COMPARE(player->isPlaying(), false); // idle again: reported just after the failure

    player->open(patternClip()); // the player itself is fine
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->durationMs() - clipDurationMs) <= frameMs, playbackTimeoutMs);
}

// The first frame of each opened file is reported once it is shown, and
// forgotten as soon as another file is asked for or the player goes.
void TestVideoPlayer::frameShownFollowsWhatIsOpened()
{
    VideoPlayer* player = scene_->player();
    QSignalSpy changes(player, &VideoPlayer::frameShownChanged);
    QCOMPARE(player->isFrameShown(), false);
    scene_->play(patternClip());
    QTRY_VERIFY_WITH_TIMEOUT(player->isFrameShown(), playbackTimeoutMs);
    QCOMPARE(changes.count(), 1);

    player->open(patternClip());
    QCOMPARE(player->isFrameShown(), false); // at once, before the new file starts
    QTRY_VERIFY_WITH_TIMEOUT(player->isFrameShown(), playbackTimeoutMs);
    player->seekTo(1000); // a seek is no new file
    QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() >= 1000, playbackTimeoutMs);
    QVERIFY(player->isFrameShown());

    player->release();
    QCOMPARE(player->isFrameShown(), false);
}

void TestVideoPlayer::streamsOnlyOverHttp_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::newRow("a local file") << QUrl::fromLocalFile(patternClip());
    QTest::newRow("ftp") << QUrl("ftp://127.0.0.1/clip.mp4");
    QTest::newRow("data") << QUrl("data:video/mp4;base64,AAAA");
    QTest::newRow("no scheme") << QUrl("clip.mp4");
}

// Only an http or https address is streamed; anything else fails at once
// and the player stays as it was.
void TestVideoPlayer::streamsOnlyOverHttp()
{
    QFETCH(QUrl, address);
    VideoPlayer* player = scene_->player();
    QSignalSpy failed(player, &VideoPlayer::openFailed);
    player->openStream(address);
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().toString().startsWith("Not an http or https address: "));

    scene_->play(patternClip()); // the player itself is fine
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->durationMs() - clipDurationMs) <= frameMs, playbackTimeoutMs);
    QCOMPARE(failed.count(), 1);
}

// The number format is the process's to set, once at its start: a player
// made under another one says so instead of changing it under running threads.
void TestVideoPlayer::otherNumberFormatIsReported()
{
    const QByteArray kept = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "C.UTF-8"))
        QSKIP("no C.UTF-8 locale here");
    const QString numbers = QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr));
    QString error;
    {
        VideoPlayer player;
        error = player.errorString();
    }
    std::setlocale(LC_NUMERIC, kept.constData());
    QCOMPARE(error, "The video player needs the C number format, not " + numbers);
    QCOMPARE(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TIDEGLASS_VIDEO_TEST_MAIN(TestVideoPlayer)
#include "tst_video_player.moc"
