// The video output: the picture fitted, centred and upright with black
// around; the overlay shown on pointer movement and hidden three seconds
// after; the keyboard shortcuts; the overlay's clock.

#include "video_scene.h"
#include "x_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <clocale>

using namespace tideglass;
using namespace tideglass::test;

namespace {

// Also the tolerance for positions: after a seek to 1500 ms, anything from 1460 to 1540 passes,
// since the player can only rest on a frame.
constexpr double frameMs = 40;
constexpr int playbackTimeoutMs = 20000;

QString longClip()
{
    // The seek rows reach 8000 ms, far past the end of the pattern clip, which the overlay shows
    // as 0:03.
    return testClip(QStringLiteral("testsrc-12s-160x90.mp4"));
}

QQuickItem* overlayOf(VideoOutput* output)
{
    // Relies on the overlay being the first child item of the output. Another child placed before
    // it would be tested in its stead; an output without children gives null.
    const QList<QQuickItem*> children = output->childItems();
    return children.isEmpty() ? nullptr : children.first();
}

} // namespace

// The tests drive the output from outside, with real mouse and key events on a window, and read
// the result from the output, the player and the grabbed picture. Those that need a window make a
// fresh VideoScene, either directly or through playPaused(), and cleanup() drops it again.
// clockText() calls a static function and needs neither window nor clip.
class TestVideoOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void clockText_data();
    void clockText();
    void pictureIsFittedCentredAndUpright_data();
    void pictureIsFittedCentredAndUpright();
    void overlayShowsOnMovementAndHidesThreeSecondsLater();
    void overlayFollowsThePlayer();
    void seekKeys_data();
    void seekKeys();
    void volumeKeys_data();
    void volumeKeys();
    void spaceTogglesPlayback();
    void fullScreenKeys();

private:
    VideoPlayer* playPaused(const QString& clip, double atMs);
    // Null until a test makes its scene. The player, output and view used in the tests are reached
    // through it.
    std::unique_ptr<VideoScene> scene_;
};

void TestVideoOutput::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C"); // as the engine does at its start, for libmpv
    // On a platform other than xcb an absent clip does not fail the whole run, so the clock rows
    // can still be checked there.
    QVERIFY2(QFile::exists(patternClip()) || QGuiApplication::platformName() != "xcb",
             "run the video_test_clip fixture first");
}

void TestVideoOutput::cleanup()
{
    // Qt Test calls this after each data row too, and also when a check has failed, so no window
    // or player carries over into the next row.
    scene_.reset();
}

// Makes a new scene and brings its player to rest within one frame of atMs. Returns null when the
// window does not show or a wait runs out; a QVERIFY in here would leave just this helper, so the
// caller has to check the pointer itself.
VideoPlayer* TestVideoOutput::playPaused(const QString& clip, double atMs)
{
    scene_ = std::make_unique<VideoScene>();
    if (!scene_->show())
        return nullptr;
    VideoPlayer* player = scene_->player();
    scene_->play(clip);
    // A duration above 0 shows that the clip is open, so the pause and the seek act on a loaded
    // file.
    if (!QTest::qWaitFor([&] { return player->durationMs() > 0; }, playbackTimeoutMs))
        return nullptr;
    // Paused before the seek: a running clip could pass through the 40 ms window around atMs and
    // be somewhere else by the time the caller looks.
    player->pause();
    player->seekTo(atMs);
    if (!QTest::qWaitFor([&] { return qAbs(player->positionMs() - atMs) <= frameMs; }, playbackTimeoutMs))
        return nullptr;
    return player;
}

void TestVideoOutput::clockText_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << 0.0 << "0:00";
    // Part seconds are cut off, not rounded: 999.9 ms is still 0:00.
    QTest::newRow("below a second") << 999.9 << "0:00";
    QTest::newRow("one second") << 1000.0 << "0:01";
    QTest::newRow("last second of a minute") << 59999.0 << "0:59";
    QTest::newRow("a minute") << 60000.0 << "1:00";
    // 754321 ms is 754 whole seconds, which is 12 times 60 plus 34.
    QTest::newRow("minutes and seconds") << 754321.0 << "12:34";
    QTest::newRow("an hour stays in minutes") << 3600000.0 << "60:00";
    // A position below zero is held at zero, so no minus sign reaches the label.
    QTest::newRow("negative") << -5.0 << "0:00";
}

void TestVideoOutput::clockText()
{
    QFETCH(double, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(VideoOutput::clockText(milliseconds), text);
}

void TestVideoOutput::pictureIsFittedCentredAndUpright_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("same aspect") << QSize(640, 360);
    // The scale is the smaller of 800/640 = 1.25 and 600/360 = 1.67, so the picture is 800x450
    // with 75 pixels of black above and below.
    QTest::newRow("taller: bars above and below") << QSize(800, 600);
    // Here the height limits: the scale is 1, the picture 640x360, and 160 pixels stay black on
    // either side.
    QTest::newRow("wider: bars left and right") << QSize(960, 360);
}

// testsrc's pattern is a row of vertical colour bars, crossed at four fifths
// of its height by a band of all hues that scrolls sideways. Upright, two
// points a sixth of the way down inside the yellow bar are both yellow, and
// the band below differs between them; upside down, the band would be on top.
void TestVideoOutput::pictureIsFittedCentredAndUpright()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    QFETCH(QSize, windowSize);
    scene_ = std::make_unique<VideoScene>(windowSize);
    QVERIFY(scene_->show());
    scene_->play(patternClip());
    // A position past 200 ms means playback is truly under way; the pause then keeps the scrolling
    // band still while pixels are compared.
    QTRY_VERIFY_WITH_TIMEOUT(scene_->player()->positionMs() > 200, playbackTimeoutMs);
    scene_->player()->pause();

    // 640 by 360 serves as the 16:9 shape of the picture. The expected rectangle is worked out
    // here independently of the output's own geometry.
    const double scale = qMin(windowSize.width() / 640.0, windowSize.height() / 360.0);
    const QRectF picture(QPointF((windowSize.width() - 640 * scale) / 2, (windowSize.height() - 360 * scale) / 2),
                         QSizeF(640 * scale, 360 * scale));
    // Turns fractions of the picture into window pixels, so the same sample points serve all
    // window sizes. In the 800x600 window (0.5, 0.5) becomes (400, 300), which is 75 + 225 down.
    const auto at = [&picture](double x, double y) {
        return QPoint(int(picture.left() + x * picture.width()), int(picture.top() + y * picture.height()));
    };
    const QColor yellow(255, 255, 0);
    QImage image;
    // Grabs again until the centre is no longer the grey behind the item. The assignment inside
    // the condition leaves the last grab in image, so all the checks below look at one and the
    // same picture.
    QTRY_VERIFY_WITH_TIMEOUT(!colourNear((image = scene_->grab()).pixelColor(at(0.5, 0.5)), QColor(128, 128, 128), 8),
                             playbackTimeoutMs);
    QVERIFY2(colourNear(image.pixelColor(at(0.52, 0.19)), yellow) &&
                 colourNear(image.pixelColor(at(0.61, 0.19)), yellow),
             "the picture is upside down or missing");
    QVERIFY2(!colourNear(image.pixelColor(at(0.52, 0.81)), image.pixelColor(at(0.61, 0.81))),
             "the band of hues is not at the bottom");
    // The yellow bar goes on below the band, so the band seen at 0.81 is a strip and not the
    // picture's lower edge.
    QVERIFY(colourNear(image.pixelColor(at(0.52, 0.95)), yellow));

    // Black, not the grey behind the item, wherever the picture is not.
    QList<QPoint> outside;
    // Bars thinner than two pixels are not sampled. At 800x600 the points lie at y = 37 and y =
    // 562, halfway into each bar.
    if (picture.top() >= 2)
        outside << QPoint(windowSize.width() / 2, int(picture.top() / 2))
                << QPoint(windowSize.width() / 2, windowSize.height() - 1 - int(picture.top() / 2));
    // At 960x360 the points are x = 80 and x = 879. With the same aspect neither condition holds
    // and the list stays empty.
    if (picture.left() >= 2)
        outside << QPoint(int(picture.left() / 2), windowSize.height() / 2)
                << QPoint(windowSize.width() - 1 - int(picture.left() / 2), windowSize.height() / 2);
    for (const QPoint& point : outside)
        QVERIFY2(colourNear(image.pixelColor(point), Qt::black, 8),
                 qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
}

void TestVideoOutput::overlayShowsOnMovementAndHidesThreeSecondsLater()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    scene_ = std::make_unique<VideoScene>();
    QVERIFY(scene_->show());
    VideoOutput* output = scene_->output();
    QQuickItem* overlay = overlayOf(output);
    QVERIFY(overlay);
    QVERIFY(!output->isOverlayVisible());
    QVERIFY(!overlay->isVisible());

    QTest::mouseMove(&scene_->view(), QPoint(100, 100));
    QTRY_VERIFY(output->isOverlayVisible());
    QTRY_VERIFY(overlay->isVisible());

    // Another movement starts the three seconds again.
    QTest::qWait(1500);
    // Were the delay not restarted, the overlay would hide about 1500 ms after this movement and
    // fail the lower bound below.
    QTest::mouseMove(&scene_->view(), QPoint(200, 120));
    QElapsedTimer sinceLastMove;
    sinceLastMove.start();
    QVERIFY(output->isOverlayVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!output->isOverlayVisible(), 6000);
    // For a delay of 3000 ms the earliest accepted time is 2850 ms.
    QVERIFY2(sinceLastMove.elapsed() >= VideoOutput::overlayHideDelayMs * 0.95, // coarse timers may be 5 % early
             qPrintable(QString::number(sinceLastMove.elapsed())));
    // The item gets a wait of its own, as it may disappear later than the property changes.
    QTRY_VERIFY(!overlay->isVisible());
}

void TestVideoOutput::overlayFollowsThePlayer()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    // 1500 ms lies mid-second, so the label reads 0:01 even if the seek lands a frame early or
    // late.
    VideoPlayer* player = playPaused(patternClip(), 1500);
    QVERIFY(player);
    QQuickItem* overlay = overlayOf(scene_->output());
    auto* time = overlay->findChild<QObject*>(QStringLiteral("timeLabel"));
    auto* button = overlay->findChild<QQuickItem*>(QStringLiteral("playPauseButton"));
    QVERIFY(time && button);
    scene_->output()->showOverlay();
    // Waits for full opacity, so that the click does not arrive while the overlay is still fading
    // in.
    QTRY_VERIFY(button->isVisible() && overlay->opacity() == 1);
    QTRY_COMPARE(time->property("text").toString(), QStringLiteral("0:01 / 0:03"));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("play"));

    // The click goes through the window at the button's scene position, so it also proves that
    // nothing above the button takes it.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(&scene_->view(), Qt::LeftButton, {}, centre.toPoint());
    // Read without waiting: the player has to report the new state as soon as it is asked to play.
    QVERIFY(player->isPlaying());
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("pause"));
}

void TestVideoOutput::seekKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("fromMs");
    QTest::addColumn<double>("toMs");
    QTest::newRow("right: 5 s forward") << int(Qt::Key_Right) << 2000.0 << 7000.0;
    QTest::newRow("left: 5 s back") << int(Qt::Key_Left) << 8000.0 << 3000.0;
    // 2000 - 5000 would be -3000 ms; the target is held at 0.
    QTest::newRow("left near the start: to the start") << int(Qt::Key_Left) << 2000.0 << 0.0;
}

void TestVideoOutput::seekKeys()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    QFETCH(int, key);
    QFETCH(double, fromMs);
    QFETCH(double, toMs);
    VideoPlayer* player = playPaused(longClip(), fromMs);
    QVERIFY(player);
    scene_->pressKey(Qt::Key(key));
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player->positionMs() - toMs) <= frameMs,
                              qPrintable(QString::number(player->positionMs())), playbackTimeoutMs);
    // A key press brings the overlay up just as pointer movement does.
    QVERIFY(scene_->output()->isOverlayVisible());
}

void TestVideoOutput::volumeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("up") << int(Qt::Key_Up) << 50.0 << 55.0;
    QTest::newRow("down") << int(Qt::Key_Down) << 50.0 << 45.0;
    // The step is 5 and the range 0 to 100, so 105 is held at 100, and in the next row -5 at 0.
    QTest::newRow("up at the top") << int(Qt::Key_Up) << 100.0 << 100.0;
    QTest::newRow("down at the bottom") << int(Qt::Key_Down) << 0.0 << 0.0;
}

void TestVideoOutput::volumeKeys()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    QFETCH(int, key);
    QFETCH(double, from);
    QFETCH(double, to);
    VideoPlayer* player = playPaused(patternClip(), 1000);
    QVERIFY(player);
    player->setVolume(from);
    scene_->pressKey(Qt::Key(key));
    QCOMPARE(player->volume(), to);
    // and mpv agrees: the value it reports back stays put
    scene_->pressKey(key == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up);
    // The opposite key and then this one return to the expected value in all four rows: 55, 50, 55
    // for the first, and 100, 95, 100 at the top.
    scene_->pressKey(Qt::Key(key));
    QTRY_COMPARE(player->volume(), to);
}

void TestVideoOutput::spaceTogglesPlayback()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    VideoPlayer* player = playPaused(longClip(), 1000);
    QVERIFY(player);
    scene_->pressKey(Qt::Key_Space);
    QVERIFY(player->isPlaying());
    // The position must really advance by some 500 ms, far more than the seek tolerance; the
    // playing flag alone would not prove that.
    QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 1500, playbackTimeoutMs);
    scene_->pressKey(Qt::Key_Space);
    QVERIFY(!player->isPlaying());
}

void TestVideoOutput::fullScreenKeys()
{
    TIDEGLASS_REQUIRE_X_SERVER();
    scene_ = std::make_unique<VideoScene>();
    QVERIFY(scene_->show());
    VideoOutput* output = scene_->output();
    QVERIFY(!output->isFullScreen());

    scene_->pressKey(Qt::Key_F);
    QTRY_VERIFY(output->isFullScreen());
    // The window itself must have changed, not just the output's property.
    QCOMPARE(scene_->view().visibility(), QWindow::FullScreen);
    scene_->pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!output->isFullScreen());
    // Entered a second time to show that Escape left the state usable, and that F leaves full
    // screen as well as entering it.
    scene_->pressKey(Qt::Key_F);
    QTRY_VERIFY(output->isFullScreen());
    scene_->pressKey(Qt::Key_F);
    QTRY_VERIFY(!output->isFullScreen());
}

TIDEGLASS_VIDEO_TEST_MAIN(TestVideoOutput)
#include "tst_video_output.moc"
