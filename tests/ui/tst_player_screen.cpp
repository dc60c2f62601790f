// The player screen over a real clip and the real libmpv, in an X window;
// and the seek bar's rules as a table.

#include "downloaded_player_screen_state.h"
#include "engine/plugin_registration.h"
#include "main_window_view.h"
#include "message_host.h"
#include "quick_items.h"
#include "temporary_home.h"
#include "video_output/video_player.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using namespace tideglass::ui;
using test::click;
using test::findItem;

namespace {

constexpr int clipFrameMs = 40; // the test clips run at 25 frames a second

// Video, window states and full screen need a real X server; the offscreen
// platform has none of them.
bool onXServer()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen" && !qEnvironmentVariableIsEmpty("DISPLAY");
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class PlayerScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;
    QQuickItem* screen_ = nullptr;

    QVariant evaluate(const QString& expression)
    {
        QQmlExpression qml(view_->engine()->contextForObject(view_->rootObject()), view_->rootObject(), expression);
        return qml.evaluate();
    }

    DownloadedPlayerScreenState* state()
    {
        return screen_ ? screen_->findChild<DownloadedPlayerScreenState*>() : nullptr;
    }

    QQuickItem* root() const { return view_->rootObject(); }

    void loadMain()
    {
        view_ = test::loadMainWindow({960, 600});
        QCOMPARE(view_->status(), QQuickView::Ready);
    }

    // The Downloaded pane of a maximised window, listed.
    void openDownloadedPane()
    {
        loadMain();
        view_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        QTRY_COMPARE(view_->visibility(), QWindow::Maximized);
        click(view_.get(), findItem(root(), "downloadedButton"));
        QTRY_VERIFY(findItem(root(), "playButton", true));
    }

    void screenshot(const QString& name) { test::saveScreenshot(*view_, name); }

    void openScreen(const QString& file)
    {
        loadMain();
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        // As the Downloaded pane's Play button does.
        const QString push = QStringLiteral("pages.push(\"qrc:/qt/qml/Tideglass/qml/DownloadedPlayerScreen.qml\", "
                                            "{ file: %1 })")
                                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact))
                                          .mid(1)
                                          .chopped(1));
        screen_ = qvariant_cast<QQuickItem*>(evaluate(push));
        QVERIFY(screen_);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
        std::setlocale(LC_NUMERIC, "C");             // as the engine does at its start, for libmpv
        tideglassVideoOutputPluginRegister(nullptr); // as the host does
    }

    void cleanup()
    {
        screen_ = nullptr;
        view_.reset();
    }

    void seekBarRules_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("nothing known yet") << 0.0 << 0.0 << 1 << 0;
        QTest::newRow("position before the duration") << 250.9 << 0.0 << 1 << 1;
        QTest::newRow("inside") << 1500.7 << 3000.4 << 3000 << 1500;
        QTest::newRow("past the end of a loop") << 3120.0 << 3000.0 << 3000 << 3000;
        QTest::newRow("below zero") << -40.0 << 3000.0 << 3000 << 0;
    }

    void seekBarRules()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QCOMPARE(DownloadedPlayerScreenState::seekMaximumFor(duration), maximum);
        QCOMPARE(DownloadedPlayerScreenState::seekValueFor(position, duration), value);
    }

    void seekRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<qint64>("target");
        QTest::newRow("12345.6") << 12345.6 << qint64(12346);
        QTest::newRow("12345.5") << 12345.5 << qint64(12346);
        QTest::newRow("12345.4") << 12345.4 << qint64(12345);
        QTest::newRow("-0.5") << -0.5 << qint64(-1);
    }

    void seekRoundsHalvesAwayFromZero()
    {
        QFETCH(double, requested);
        QFETCH(qint64, target);
        QCOMPARE(DownloadedPlayerScreenState::seekTargetFor(requested), target);
    }

    void playsLoopsPausesAndReleases()
    {
        if (!onXServer())
            QSKIP("needs an X server: the offscreen platform draws no video");
        openScreen(TIDEGLASS_TEST_CLIP);
        QTRY_VERIFY(state() && state()->videoPlayer());
        QPointer<VideoPlayer> player = state()->videoPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->seekMaximum(), 3000, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(state()->seekValue() > 200, 15000);

        QQuickItem* button = findItem(screen_, "screenPlayPause");
        click(view_.get(), button);
        QCOMPARE(button->property("iconName").toString(), QString("play_arrow"));
        QTRY_VERIFY(!player->isPlaying());
        // A seek while paused shows its point and stays on it. It lands after
        // any position the video reported on its way into the pause, so it is
        // far from where the pause came.
        const int target = state()->seekValue() < 1500 ? 2500 : 500;
        const auto awayFromTarget = [&] { return qAbs(state()->seekValue() - target) > clipFrameMs; };
        state()->onSeek(target);
        QTRY_VERIFY(!awayFromTarget());
        // Held for seven frames' time: only time passing can show it.
        QVERIFY(!QTest::qWaitFor(awayFromTarget, 7 * clipFrameMs));
        QVERIFY(!player->isPlaying());

        click(view_.get(), button);
        QCOMPARE(button->property("iconName").toString(), QString("pause"));
        QTRY_VERIFY(player->isPlaying());

        state()->onSeek(2500.4);
        QTRY_VERIFY(state()->seekValue() >= 2500 || state()->seekValue() < 500); // landed, or looped on already

        evaluate("pages.pop()");
        QTRY_VERIFY(!player); // released and gone with its screen
    }

    // Full screen is the player's alone: the picture fills the screen, and
    // leaving it or the page gives the window back as it was (maximised).
    void fullScreenStaysInsideThePlayer()
    {
        if (!onXServer())
            QSKIP("needs an X server: the offscreen platform has no window states");
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        QVERIFY(QFile::copy(TIDEGLASS_TEST_CLIP, home.downloadsFolder() + "/Night City-HD.mp4"));
        openDownloadedPane();

        // The second click of a double click on "Play" lands on the video it opened.
        QTest::mouseDClick(view_.get(), Qt::LeftButton, {}, centreOf(findItem(root(), "playButton", true)));
        QTRY_VERIFY((screen_ = findItem(root(), "playerScreen", true)));
        QQuickItem* video = findItem(screen_, "videoOutput");
        QTRY_VERIFY(state()->videoPlayer() && state()->videoPlayer()->isPlaying());
        QCOMPARE(view_->visibility(), QWindow::Maximized);

        auto* header = screen_->property("header").value<QQuickItem*>();
        QQuickItem* controls = findItem(screen_, "screenPlayPause");
        QTRY_VERIFY(video->hasActiveFocus());
        QTest::keyClick(view_.get(), Qt::Key_F);
        QTRY_COMPARE(view_->visibility(), QWindow::FullScreen);
        QVERIFY(!header->isVisible());
        QVERIFY(!controls->isVisible());
        QTRY_COMPARE(video->mapRectToScene(video->boundingRect()), QRectF(QPointF(0, 0), QSizeF(view_->size())));
        screenshot("player-full-screen");
        // A message passes over the top of the picture, not below it.
        MessageHost::of(root())->show("Shown in full screen");
        QTRY_COMPARE(test::shownText(root(), "messageText"), QString("Shown in full screen"));
        QQuickItem* bar = findItem(root(), "fullScreenMessageBar", true);
        QVERIFY(bar);
        QCOMPARE(bar->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(bar->width(), qreal(view_->width()));
        MessageHost::of(root())->dismiss();
        QTRY_VERIFY(!findItem(root(), "fullScreenMessageBar", true));

        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_COMPARE(view_->visibility(), QWindow::Maximized);
        QVERIFY(findItem(root(), "playerScreen", true)); // Escape left full screen, not the page
        QTRY_VERIFY(header->isVisible() && controls->isVisible());

        QTest::mouseDClick(view_.get(), Qt::LeftButton, {}, centreOf(video));
        QTRY_COMPARE(view_->visibility(), QWindow::FullScreen);
        QTest::keyClick(view_.get(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(!findItem(root(), "playerScreen"));
        QTRY_COMPARE(view_->visibility(), QWindow::Maximized);
        QVERIFY(findItem(root(), "downloadedPane", true));
        screenshot("home-after-full-screen");
    }

    // The video has the keys from the start: space pauses, the arrows seek
    // five seconds, and Escape closes the page when not in full screen.
    void playerKeys()
    {
        if (!onXServer())
            QSKIP("needs an X server: the offscreen platform draws no video");
        openScreen(TIDEGLASS_LONG_TEST_CLIP);
        QTRY_VERIFY(state() && state()->videoPlayer());
        QPointer<VideoPlayer> player = state()->videoPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->durationMs() > 11000, 15000);

        QTest::keyClick(view_.get(), Qt::Key_Space);
        QTRY_VERIFY(!player->isPlaying());
        const double paused = player->positionMs();
        QTest::keyClick(view_.get(), Qt::Key_Right);
        QTRY_VERIFY(qAbs(player->positionMs() - (paused + 5000)) < 100);
        QTest::keyClick(view_.get(), Qt::Key_Left);
        QTRY_VERIFY(qAbs(player->positionMs() - paused) < 100);
        QTest::keyClick(view_.get(), Qt::Key_Space);
        QTRY_VERIFY(player->isPlaying());

        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!player);
        QVERIFY(findItem(root(), "homeScreen", true));
    }

    // The screen's Play/Pause shows what the player does, whoever started or
    // paused it: playback starting by itself, the video's Space key, the
    // video's own overlay button.
    void playPauseIconFollowsThePlayer()
    {
        if (!onXServer())
            QSKIP("needs an X server: the offscreen platform draws no video");
        openScreen(TIDEGLASS_LONG_TEST_CLIP);
        QTRY_VERIFY(state() && state()->videoPlayer());
        QPointer<VideoPlayer> player = state()->videoPlayer();
        QQuickItem* button = findItem(screen_, "screenPlayPause");
        const auto icon = [button] { return button->property("iconName").toString(); };
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 15000);
        QTRY_COMPARE(icon(), QString("pause"));

        QTest::keyClick(view_.get(), Qt::Key_Space);
        QTRY_VERIFY(!player->isPlaying());
        QTRY_COMPARE(icon(), QString("play_arrow"));

        QQuickItem* video = findItem(screen_, "videoOutput");
        QTest::mouseMove(view_.get(), centreOf(video));
        QTRY_VERIFY(findItem(video, "playPauseButton", true));
        click(view_.get(), findItem(video, "playPauseButton", true));
        QTRY_VERIFY(player->isPlaying());
        QTRY_COMPARE(icon(), QString("pause"));
        screenshot("player-playing-after-the-overlay-button");
    }

    // A file that the player cannot open shows the player's reason over the
    // black picture.
    void showsWhyAFileCannotBePlayed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("deleted after the listing") << QByteArray();
        QTest::newRow("not a video") << QByteArray("this is a text file, not an MP4\n");
    }

    void showsWhyAFileCannotBePlayed()
    {
        if (!onXServer())
            QSKIP("needs an X server: the player opens files once its picture can be drawn");
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath("Broken-HD.mp4");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        openScreen(path);
        QQuickItem* failure = findItem(screen_, "playerFailure");
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 15000);
        const QString text = failure->property("text").toString();
        QVERIFY2(text.startsWith("The video cannot be played: ") && text.size() > 28, qPrintable(text));
        screenshot("player-cannot-play");
    }

    // Back from the player shows the Downloaded list where it was left.
    void downloadedListKeepsItsPlaceAfterThePlayer()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        for (int i = 0; i < 30; ++i) {
            QFile file(home.downloadsFolder() + QString("/Wallpaper %1-HD.mp4").arg(i, 2, 10, QChar('0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        openDownloadedPane();
        QQuickItem* list = findItem(root(), "downloadList", true);
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 600);
        list->setProperty("contentY", 600);
        const qreal scrolled = list->property("contentY").toReal();
        // The Play button of a row in full view.
        QQuickItem* play = nullptr;
        for (QQuickItem* item : test::itemsBelow(list))
            if (!play && item->objectName() == "playButton" && item->isVisible() &&
                item->mapToItem(list, QPointF(0, 0)).y() > 0)
                play = item;
        QVERIFY(play);
        QPointer<QQuickItem> row = play;
        while (row && !row->property("file").isValid())
            row = row->parentItem();
        const QString file = row->property("file").toString();
        click(view_.get(), play);
        QTRY_VERIFY((screen_ = findItem(root(), "playerScreen", true)));
        QCOMPARE(screen_->property("file").toString(), file);
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(root(), "playerScreen"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QCOMPARE(list->property("count").toInt(), 30);
        QVERIFY(row && row->isVisible()); // the same row, kept while the player was shown
    }

    // At the window's smallest size a long file name ends with an ellipsis,
    // and its path wraps inside the row, at its separators.
    void longNamesStayInTheirRow()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString name = QString("Aurora over the frozen lake ").repeated(5) + "-4K.mp4";
        QFile file(home.downloadsFolder() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        loadMain();
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->resize(view_->minimumSize());
        QTRY_COMPARE(root()->width(), qreal(view_->minimumWidth()));
        click(view_.get(), findItem(root(), "downloadedButton"));
        QQuickItem* fileName = nullptr;
        QTRY_VERIFY((fileName = findItem(root(), "fileName", true)) != nullptr);
        QTRY_VERIFY(fileName->property("truncated").toBool());
        QQuickItem* path = findItem(root(), "filePath", true);
        QCOMPARE(path->property("text").toString().remove(QChar(0x200B)), file.fileName());
        QVERIFY(path->property("lineCount").toInt() > 1);
        QQuickItem* row = fileName;
        while (row && !row->property("file").isValid())
            row = row->parentItem();
        QVERIFY(row);
        // The card's shadow lies outside it by design; its content may not.
        // Checked once the row's layout has taken the wrapped path's height.
        const auto outside = [row] {
            return test::drawnOutside(row->property("contentItem").value<QQuickItem*>(),
                                      row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
        };
        QTRY_VERIFY2(outside().isEmpty(), qPrintable(outside().join(", ")));
        screenshot("downloaded-long-name");
    }

    // Run on its own with TIDEGLASS_MPV_LIBRARY naming a library that does not
    // exist (the library is loaded once per process).
    void showsWhyWithoutTheLibrary()
    {
        if (!qEnvironmentVariableIsSet("TIDEGLASS_MPV_LIBRARY"))
            QSKIP("runs as tst_player_screen_without_library");
        openScreen("/nonexistent/clip.mp4");
        QTRY_VERIFY(state());
        QVERIFY(!state()->videoPlayer());
        QQuickItem* failure = findItem(screen_, "playerFailure");
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(failure->property("text").toString().startsWith("The video cannot be played: "));
        QVERIFY(!findItem(screen_, "videoOutput")->isVisible());
        click(view_.get(), findItem(screen_, "screenPlayPause")); // nothing to play, nothing breaks
        state()->onSeek(100);
    }
};

QTEST_MAIN(PlayerScreenTest)
#include "tst_player_screen.moc"
