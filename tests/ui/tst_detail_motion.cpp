// The detail screen's moving preview: the HD clip streamed from the site and
// played over real libmpv in an X window, in place of the still, saving
// nothing; any failure keeps the still and says nothing.

#include "engine/plugin_registration.h"
#include "fixture_server.h"
#include "jpeg_picture.h"
#include "main_window_view.h"
#include "message_host.h"
#include "message_log.h"
#include "quick_items.h"
#include "sample_site_process.h"
#include "site/site_address.h"
#include "temporary_home.h"
#include "video_output/video_player.h"
#include "wallpaper_detail_screen_state.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using namespace tideglass::ui;
using test::click;

namespace {

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    return test::findItem(root, name, true);
}

// Every file and folder below folder.
QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

} // namespace

class DetailMotionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;

    QQuickItem* root() const { return view_->rootObject(); }

    WallpaperDetailScreenState* state()
    {
        QQuickItem* screen = findItem(root(), "detailScreen");
        return screen ? screen->findChild<WallpaperDetailScreenState*>() : nullptr;
    }

    // The window on the catalogue's grid, then the first card's detail screen.
    void openDetailScreen(const QString& origin)
    {
        overrideSiteBaseUrl(origin);
        view_ = test::loadMainWindow({1280, 720});
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), "cardTitle"), 20000);
        click(view_.get(), findItem(root(), "cardTitle"));
        QTRY_VERIFY(state());
    }

    // What the preview area shows in the window's next frame.
    QImage previewArea()
    {
        QQuickItem* area = findItem(root(), "detailPreview");
        return area ? view_->grabWindow().copy(area->mapRectToScene(area->boundingRect()).toRect()) : QImage();
    }

    // The still preview is shown (and with it its picture, not the clip).
    bool stillShown()
    {
        for (QQuickItem* item : test::itemsBelow(findItem(root(), "detailPreview")))
            if (item->inherits("QQuickImage") && item->isVisible() && item->property("status").toInt() == 1)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen" || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("video needs a real X server");
        QQuickStyle::setStyle("Material");
        std::setlocale(LC_NUMERIC, "C");             // as the engine does at its start, for libmpv
        tideglassVideoOutputPluginRegister(nullptr); // as the host does
    }

    void cleanup() { view_.reset(); }

    // The still until the first frame, then a picture that moves; the clip
    // stops as the screen goes, and the downloads folder saw nothing.
    void clipMovesInPlaceOfTheStill()
    {
        test::TemporaryHome home;
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QVERIFY(!site.origin().isEmpty());
        openDetailScreen(site.origin());
        test::MessageLog log(MessageHost::of(root()));
        // The still first, unless on a busy machine the clip's first frame
        // comes before the still's picture does.
        QTRY_VERIFY_WITH_TIMEOUT(stillShown() || state()->motionShown(), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(state()->motionShown(), 30000);
        QPointer<VideoPlayer> player = state()->motionPlayer();
        QVERIFY(player && player->isMuted() && player->audioOutput() == "null");
        QTRY_VERIFY(!stillShown());
        const QImage first = previewArea();
        QVERIFY(!first.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(previewArea() != first, 20000);
        // The picture alone: the player's controls are not made at all.
        QCOMPARE(findItem(root(), "detailMotion")->childItems(), QList<QQuickItem*>());
        test::saveScreenshot(*view_, "detail-motion");

        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(root(), "detailScreen"));
        QVERIFY(!player || !player->core()); // stopped with the screen, not later
        QCOMPARE(entriesBelow(home.path() + "/Downloads"), QStringList());
        QCOMPARE(log.texts, QStringList());
    }

    // A clip that cannot be had leaves the still, with no message.
    void failedClipKeepsTheStill_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("missing") << 404 << QByteArray("gone");
        QTest::newRow("not a video") << 200 << QByteArray("<html><body>no video here</body></html>");
    }

    void failedClipKeepsTheStill()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        test::TemporaryHome home;
        test::FixtureServer server;
        server.serveHtml("/1/", "<a href='/w/0/'><img src='/p.jpg'>Night City</a>");
        server.serve("/p.jpg", test::jpegAnswer(QSize(480, 600)));
        server.serveHtml("/w/0/", "<a href='/dl/hd.mp4'>HD</a><a href='/dl/4k.mp4'>4K</a>");
        test::CannedResponse clip;
        clip.status = status;
        clip.body = body.toStdString();
        clip.contentType = status == 200 ? "video/mp4" : "text/plain";
        server.serve("/dl/hd.mp4", clip);
        openDetailScreen(server.origin());
        test::MessageLog log(MessageHost::of(root()));

        const auto clipAsked = [&server] {
            const std::vector<std::string> targets = server.targets();
            return std::find(targets.begin(), targets.end(), "/dl/hd.mp4") != targets.end();
        };
        QTRY_VERIFY_WITH_TIMEOUT(clipAsked(), 20000);
        // The player that asked for the clip goes again once it fails.
        QTRY_VERIFY_WITH_TIMEOUT(!state()->motionPlayer(), 20000);
        QVERIFY(!state()->motionShown());
        QTRY_VERIFY(stillShown());
        QCOMPARE(log.texts, QStringList());
        QCOMPARE(entriesBelow(home.path() + "/Downloads"), QStringList());
    }
};

QTEST_MAIN(DetailMotionTest)
#include "tst_detail_motion.moc"
