// The app bar's downloads button and the downloads panel in a real window
// under X: the ring while downloads run, the panel's rows with their texts
// and buttons, and how the panel opens and closes.

#include "application_points.h"
#include "download_list.h"
#include "downloaded_pane_state.h"
#include "engine/plugin_registration.h"
#include "file_contents.h"
#include "fixture_server.h"
#include "main_window_view.h"
#include "message_host.h"
#include "mp4_bytes.h"
#include "opened_urls.h"
#include "quick_items.h"
#include "sample_site_process.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::click;
using test::itemsBelow;

namespace {

// A listing of two wallpapers: one whose video comes after a while, and one
// whose detail page has no link.
void serveCatalogue(test::FixtureServer& server, int videoDelayMs)
{
    server.serveHtml("/", "<p>no tags</p>");
    server.serveHtml("/1/", "<a href='/sea/'><img src='/p.jpg'>Sea &lt;b&gt;waves&lt;/b&gt;</a>"
                            "<a href='/broken/'><img src='/p.jpg'>Broken</a>");
    server.serveHtml("/sea/", "<a href='/dl/hd/sea.mp4'>HD</a><a href='/dl/4k/sea.mp4'>4K</a>");
    server.serveHtml("/broken/", "<p>no links</p>");
    test::CannedResponse video;
    video.body = test::wholeMp4(200'000, 'v');
    video.contentType = "video/mp4";
    video.delayMs = videoDelayMs;
    server.serve("/dl/4k/sea.mp4", video);
}

// The shown items of one row of the panel, found by their names.
struct PanelRow {
    QQuickItem* row;
    QString text(const char* name) const { return test::shownText(row, name); }
    QQuickItem* button(const char* name) const { return test::findItem(row, name, true); }
};

} // namespace

class DownloadsPanelViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;

    // Popups live in the window's overlay, beside the root item.
    QQuickItem* scene() const { return view_->contentItem(); }
    QQuickItem* shown(const QString& name) const { return test::findItem(scene(), name, true); }
    QObject* panel() const { return view_->rootObject()->findChild<QObject*>("downloadsPanel"); }
    ui::DownloadList* downloads() const { return ui::DownloadList::of(view_->rootObject()); }

    void open()
    {
        view_ = test::loadMainWindow({1280, 720});
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    void screenshot(const QString& name) { test::saveScreenshot(*view_, name); }

    // The panel's rows, top to bottom.
    QList<PanelRow> panelRows() const
    {
        QList<PanelRow> rows;
        QQuickItem* list = shown("downloadsPanelList");
        if (!list)
            return rows;
        for (QQuickItem* item : itemsBelow(list))
            if (item->objectName() == "downloadRow" && item->isVisible())
                rows << PanelRow{item};
        std::sort(rows.begin(), rows.end(),
                  [](const PanelRow& a, const PanelRow& b) { return a.row->y() < b.row->y(); });
        return rows;
    }

    // A shown button of the card with that title.
    QQuickItem* buttonOfCard(const QString& title, const QString& name) const
    {
        for (QQuickItem* item : itemsBelow(view_->rootObject())) {
            if (item->objectName() != "cardTitle" || item->property("text").toString() != title)
                continue;
            for (QQuickItem* card = item; card; card = card->parentItem())
                if (QQuickItem* button = test::findItem(card, name, true))
                    return button;
        }
        return nullptr;
    }

    // Whether a shown item with that name covers the point.
    bool lands(test::application_points::Point point, const QString& name) const
    {
        for (QQuickItem* item : itemsBelow(scene()))
            if (item->objectName() == name && item->isVisible() &&
                item->mapRectToScene(item->boundingRect()).contains(QPointF(point.x, point.y)))
                return true;
        return false;
    }

    static QRectF rectOf(test::application_points::Area area)
    {
        return QRectF(QPointF(area.left, area.top), QPointF(area.right, area.bottom));
    }
    bool covers(QQuickItem* item, test::application_points::Area area) const
    {
        return item && item->mapRectToScene(item->boundingRect()).contains(rectOf(area));
    }
    bool inside(QQuickItem* item, test::application_points::Area area) const
    {
        return item && rectOf(area).contains(item->mapRectToScene(item->boundingRect()));
    }

    // Whether a shown button with that text covers the point.
    bool landsOnButton(test::application_points::Point point, const QString& text) const
    {
        for (QQuickItem* item : itemsBelow(scene()))
            if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text &&
                item->isVisible() && item->mapRectToScene(item->boundingRect()).contains(QPointF(point.x, point.y)))
                return true;
        return false;
    }

    void clickAt(test::application_points::Point point)
    {
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(point.x, point.y));
    }

    QVariant attached(QQuickItem* item, const QString& expression)
    {
        return QQmlExpression(view_->engine()->contextForObject(item), item, expression).evaluate();
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
        std::setlocale(LC_NUMERIC, "C");             // as the engine does at its start, for libmpv
        tideglassVideoOutputPluginRegister(nullptr); // as the host does, for the player screen
    }

    void cleanup() { view_.reset(); }

    void buttonOpensAndClosesThePanel()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        serveCatalogue(server, 0);
        open();
        QQuickItem* button = shown("downloadsButton");
        QVERIFY(button);
        QCOMPARE(attached(button, "ToolTip.text").toString(), QString("Downloads"));
        QCOMPARE(attached(button, "Accessible.name").toString(), QString("Downloads"));
        QVERIFY(!shown("downloadsRing"));
        QTRY_VERIFY(shown("cardTitle"));

        // Opened by the button, closed by Escape, by a click outside, and
        // left open by a click inside.
        click(view_.get(), button);
        QTRY_VERIFY(panel()->property("opened").toBool());
        QCOMPARE(shown("downloadsPanelEmpty")->property("text").toString(), QString("No downloads yet."));
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!panel()->property("visible").toBool());
        click(view_.get(), button);
        QTRY_VERIFY(panel()->property("opened").toBool());
        click(view_.get(), shown("downloadsPanelEmpty"));
        QVERIFY(panel()->property("opened").toBool()); // a close would have begun with the click
        // A click on a card outside closes the panel and opens nothing.
        QQuickItem* card = shown("cardTitle");
        QVERIFY(card);
        click(view_.get(), card);
        QTRY_VERIFY(!panel()->property("visible").toBool());
        QVERIFY(!shown("detailScreen"));
    }

    // A throttled download from the sample site: progress in the ring and in
    // the row, Cancel with no failure message, Retry to the end.
    void throttledDownloadFromTheSampleSite()
    {
        test::TemporaryHome home;
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR, 0, 40'000);
        QVERIFY(!site.origin().isEmpty());
        overrideSiteBaseUrl(site.origin());
        open();
        QList<bool> failures;
        ui::MessageHost* messages = ui::MessageHost::of(view_->rootObject());
        connect(messages, &ui::MessageHost::currentChanged, this, [&] {
            if (messages->showing())
                failures << messages->failure();
        });
        QTRY_VERIFY(shown("download4k"));
        click(view_.get(), shown("download4k"));
        click(view_.get(), shown("downloadsButton"));
        QTRY_COMPARE(panelRows().size(), 1);
        QTRY_VERIFY(panelRows()[0].text("downloadDetails").endsWith(" s left"));
        const PanelRow row = panelRows()[0];
        QVERIFY(row.text("downloadDetails")
                    .contains(
                        QRegularExpression("^[0-9.]+ (bytes|kB|MB) of [0-9.]+ (kB|MB) · [0-9.]+ (bytes|kB|MB)/s · ")));
        QCOMPARE(row.text("downloadStatus"), QString("Downloading"));
        QVERIFY(shown("downloadsRing"));
        const double progress = downloads()->progress();
        QVERIFY(progress > 0 && progress < 1);
        QCOMPARE(row.button("downloadProgress")->property("value").toDouble(), progress);
        QVERIFY(!row.button("downloadProgress")->property("indeterminate").toBool());
        screenshot("downloads-panel-running");

        click(view_.get(), row.button("cancelDownload"));
        QTRY_COMPARE(row.text("downloadStatus"), QString("Cancelled"));
        QVERIFY(!row.button("cancelDownload"));
        QVERIFY(!shown("downloadsRing"));
        QVERIFY(!failures.contains(true));
        screenshot("downloads-panel-cancelled");

        click(view_.get(), row.button("retryDownload"));
        QTRY_COMPARE(row.text("downloadStatus"), QString("Downloading"));
        QTRY_COMPARE_WITH_TIMEOUT(row.text("downloadStatus"), QString("Saved"), 60000);
        QVERIFY(row.button("playDownload"));
        QVERIFY(!failures.contains(true));
    }

    void rowsShowEachDownloadAndItsActions()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        serveCatalogue(server, 2500);
        open();
        QTRY_VERIFY(buttonOfCard("Broken", "downloadHd") && buttonOfCard("Sea <b>waves</b>", "download4k"));
        click(view_.get(), buttonOfCard("Broken", "downloadHd")); // fails at once
        QTRY_COMPARE(downloads()->data(downloads()->index(0), ui::DownloadList::StatusRole).toInt(),
                     int(ui::DownloadList::Failed));
        QVERIFY(!shown("downloadsRing"));
        click(view_.get(), buttonOfCard("Sea <b>waves</b>", "download4k")); // waits for its video
        QTRY_VERIFY(shown("downloadsRing"));

        click(view_.get(), shown("downloadsButton"));
        QTRY_COMPARE(panelRows().size(), 2);
        const PanelRow running = panelRows()[0];
        QCOMPARE(running.text("downloadTitle"), QString("Sea <b>waves</b>"));
        QCOMPARE(test::findItem(running.row, "downloadTitle")->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(running.text("downloadQuality"), QString("4K"));
        QCOMPARE(running.text("downloadStatus"), QString("Downloading"));
        QVERIFY(running.button("downloadProgress"));
        QVERIFY(running.button("cancelDownload"));
        QVERIFY(!running.button("retryDownload"));
        QVERIFY(!running.button("playDownload"));
        const PanelRow failed = panelRows()[1];
        QCOMPARE(failed.text("downloadTitle"), QString("Broken"));
        QCOMPARE(failed.text("downloadQuality"), QString("HD"));
        QCOMPARE(failed.text("downloadStatus"), QString("Exception: No download link found"));
        QVERIFY(failed.button("retryDownload"));
        QVERIFY(!failed.button("cancelDownload"));
        QVERIFY(!failed.button("downloadProgress"));
        screenshot("downloads-panel-waiting");

        // Saved: its path, "Show in folder" and "Play"; the ring is gone.
        QTRY_COMPARE(panelRows()[0].text("downloadStatus"), QString("Saved"));
        const PanelRow saved = panelRows()[0];
        const QString path = downloads()->data(downloads()->index(0), ui::DownloadList::FilePathRole).toString();
        QVERIFY(path.startsWith(home.downloadsFolder() + "/Sea ") && path.endsWith("-4K.mp4"));
        QCOMPARE(saved.text("downloadDetails"), path);
        QVERIFY(!saved.button("cancelDownload"));
        QVERIFY(!saved.button("downloadProgress"));
        QVERIFY(saved.button("showDownloadInFolder"));
        QVERIFY(!shown("downloadsRing"));
        screenshot("downloads-panel-ended");

        test::OpenedUrls opened("file");
        click(view_.get(), saved.button("showDownloadInFolder"));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(home.downloadsFolder())});

        click(view_.get(), saved.button("playDownload"));
        QTRY_VERIFY(shown("playerScreen"));
        QVERIFY(!panel()->property("opened").toBool());
        QCOMPARE(shown("playerScreen")->property("file").toString(), path);
    }

    // The Windows application test clicks and looks at fixed points of the
    // window (application_points.h). Taking its path here, each point still
    // lands on its control and the looked-at colours are where it expects.
    void windowsApplicationTestPointsHitTheirControls()
    {
        namespace points = test::application_points;
        test::TemporaryHome home;
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QVERIFY(!site.origin().isEmpty());
        overrideSiteBaseUrl(site.origin());
        open();
        QCOMPARE(view_->size(), QSize(points::kViewWidth, points::kViewHeight));
        QTRY_VERIFY(lands(points::kFirstCardDownload4k, "download4k"));
        QTRY_VERIFY(shown("categoryList") && shown("categoryList")->property("count").toInt() > 0);
        const QImage picture = view_->grabWindow();
        QCOMPARE(picture.pixelColor(points::kPageBackground.x, points::kPageBackground.y), QColor("#050816"));
        const QColor sidePane = picture.pixelColor(points::kSidePaneBottom.x, points::kSidePaneBottom.y);
        QVERIFY2(qAbs(sidePane.red() - 0x11) <= 2 && qAbs(sidePane.green() - 0x17) <= 2 &&
                     qAbs(sidePane.blue() - 0x26) <= 2,
                 qPrintable(sidePane.name()));

        clickAt(points::kFirstCardDownload4k);
        QTRY_VERIFY_WITH_TIMEOUT(test::shownText(scene(), "messageText").startsWith("Saved to "), 30000);
        // The card now says that its 4K file is there.
        QTRY_COMPARE(test::shownText(scene(), "downloadedBadgeText"), QString("Downloaded \u00B7 4K"));
        // Each screen is laid out a moment after it appears, later on a busy machine:
        // every geometry below is waited for, never read at once.
        QTRY_VERIFY(inside(shown("messageText"), points::kMessageStrip));
        // The strip is the bar, exactly: the Windows test takes what lies above
        // it for the page, which a message must not change.
        QTRY_VERIFY(inside(shown("messageBar"), points::kMessageStrip) &&
                    covers(shown("messageBar"), points::kMessageStrip));
        QTRY_VERIFY(lands(points::kDownloadedButton, "downloadedButton"));
        clickAt(points::kDownloadedButton);
        QTRY_VERIFY(lands(points::kFirstFilePlay, "playButton"));
        QTRY_VERIFY(lands(points::kFirstFileSet, "setButton"));

        clickAt(points::kFirstFilePlay);
        QTRY_VERIFY(shown("playerScreen"));
        QTRY_VERIFY(lands(points::kPlayerBack, "backButton"));
        QTRY_VERIFY(covers(shown("videoOutput"), points::kVideoPicture));
        QTRY_VERIFY(shown("seekBar") && shown("seekBar")->mapToScene({0, 0}).y() > points::kVideoPicture.bottom);
        clickAt(points::kPlayerBack);
        QTRY_VERIFY(!shown("playerScreen"));

        // Delete comes after a Set there, which marks the row.
        const QStringList saved = QDir(home.downloadsFolder()).entryList({"*-4K.mp4"});
        QCOMPARE(saved.size(), 1);
        const QString file = home.downloadsFolder() + "/" + saved.first();
        const QByteArray content = test::contentsOf(file);
        auto* paneState =
            qobject_cast<ui::DownloadedPaneState*>(shown("downloadedPane")->property("state").value<QObject*>());
        QVERIFY(paneState);
        paneState->library()->setCurrentWallpaper(file);
        QTRY_VERIFY(shown("currentWallpaperMark"));
        QTRY_VERIFY(lands(points::kFirstFileDelete, "deleteButton"));

        // Into the trash, and back with Undo in the message strip.
        clickAt(points::kFirstFileDelete);
        QTRY_VERIFY(test::shownText(scene(), "messageText").startsWith("Moved to the trash: "));
        QTRY_VERIFY(lands(points::kMessageAction, "messageAction"));
        clickAt(points::kMessageAction);
        QTRY_VERIFY(QFile::exists(file));
        QCOMPARE(test::contentsOf(file), content);
        QTRY_VERIFY_WITH_TIMEOUT(lands(points::kFirstFileDelete, "deleteButton"), 20000);

        // Where there is no trash, the dialog that asks first.
        QTemporaryFile notAFolder; // no trash can be made under it
        QVERIFY(notAFolder.open());
        qputenv("XDG_DATA_HOME", notAFolder.fileName().toUtf8());
        const auto restoreDataHome = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        clickAt(points::kFirstFileDelete);
        QObject* dialog = view_->rootObject()->findChild<QObject*>("confirmDeletion");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 20000);
        // The dialog in the page's dark look, as the Windows test finds it.
        QCOMPARE(view_->grabWindow().pixelColor(points::kDeletionDialog.x, points::kDeletionDialog.y),
                 QColor("#424242"));
        QVERIFY(landsOnButton(points::kDeletionDialogOk, "OK"));
        clickAt(points::kDeletionDialogOk);
        QTRY_VERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(DownloadsPanelViewTest)
#include "tst_downloads_panel_view.moc"
