// The player screen over a real clip and the real libmpv, in an X window;
// and the seek bar's rules as a table.

#include "downloaded_player_screen_state.h"
#include "engine/plugin_registration.h"
#include "preview_image_provider.h"
#include "quick_items.h"
#include "video_output/video_player.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using namespace tideglass::ui;
using test::click;
using test::findItem;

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

    void openScreen(const QString& file)
    {
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath("qrc:/qt/qml");
        installPreviewImages(*view_->engine());
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(960, 600);
        view_->setSource(QUrl("qrc:/qt/qml/Tideglass/qml/Main.qml"));
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // As the Downloaded pane's Play button does.
        const QString push = QStringLiteral("pages.push(\"qrc:/qt/qml/Tideglass/qml/DownloadedPlayerScreen.qml\", "
                                            "{ file: %1 })")
                                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        screen_ = qvariant_cast<QQuickItem*>(evaluate(push));
        QVERIFY(screen_);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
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
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen" || qEnvironmentVariableIsEmpty("DISPLAY"))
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
        const int held = state()->seekValue();
        QTest::qWait(300);
        QCOMPARE(state()->seekValue(), held);

        click(view_.get(), button);
        QCOMPARE(button->property("iconName").toString(), QString("pause"));
        QTRY_VERIFY(player->isPlaying());

        state()->onSeek(2500.4);
        QTRY_VERIFY(state()->seekValue() >= 2500 || state()->seekValue() < 500); // landed, or looped on already

        evaluate("pages.pop()");
        QTRY_VERIFY(!player); // released and gone with its screen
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
