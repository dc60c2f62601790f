// Run with TIDEGLASS_MPV_LIBRARY naming a library that does not exist: the
// loader fails at once with a clear text, and a player made anyway neither
// crashes nor pretends to play; its output stays black.

#include "video_scene.h"
#include "x_display.h"

#include "video_libs/playback_library.h"

#include <QTest>

using namespace tideglass;
using namespace tideglass::test;

// Follows one failure through three layers: the loader returns false and keeps its text, a player
// made afterwards carries that text and has no core, and an output attached to such a player
// paints black. The library name comes from the environment of the whole process.
class TestVideoPlayerWithoutLibrary : public QObject {
    Q_OBJECT

private slots:
    void initialisationFailsWithTheReason();
    void playerIsUnavailableAndIgnoresRequests();
    void outputShowsNothing();
};

void TestVideoPlayerWithoutLibrary::initialisationFailsWithTheReason()
{
    // Checked first: with another name a real library might load, and the checks below would fail
    // for a misleading reason.
    QCOMPARE(qgetenv("TIDEGLASS_MPV_LIBRARY"), QByteArray("libmpv-does-not-exist.so"));
    QString error;
    QVERIFY(!initializePlaybackLibrary(&error));
    QVERIFY2(error.startsWith("The video playback library libmpv-does-not-exist.so cannot be located or loaded: "),
             qPrintable(error));
    // The text is also kept for later callers, which is where the player's errorString() is
    // compared.
    QCOMPARE(playbackLibraryError(), error);
    QCOMPARE(mpvApi(), nullptr);
}

void TestVideoPlayerWithoutLibrary::playerIsUnavailableAndIgnoresRequests()
{
    VideoPlayer player;
    QVERIFY(!player.isAvailable());
    QCOMPARE(player.errorString(), playbackLibraryError());
    QCOMPARE(player.core(), nullptr);

    // Each request meets a null core and must leave the defaults alone: the position is still 0
    // after seekTo(1000).
    player.setAudioOutput(QStringLiteral("null"));
    player.setLoopSingle();
    player.open(patternClip());
    player.play();
    player.seekTo(1000);
    player.setVolume(50);
    QCOMPARE(player.isPlaying(), false);
    QCOMPARE(player.positionMs(), 0.0);
    QCOMPARE(player.durationMs(), 0.0);
    player.release();
}

void TestVideoPlayerWithoutLibrary::outputShowsNothing()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    VideoScene scene;
    QVERIFY(!scene.player()->isAvailable());
    QVERIFY(scene.show());
    scene.play(patternClip());
    const QImage picture = scene.grab();
    // Compared exactly, without a tolerance.
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::black));
}

TIDEGLASS_VIDEO_TEST_MAIN(TestVideoPlayerWithoutLibrary)
#include "tst_video_player_without_library.moc"
