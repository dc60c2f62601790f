// The Wallpapers pane, the card and the detail screen in a real Qt Quick
// window: texts, columns, and downloads against the sample catalogue.

#include "fixture_server.h"
#include "jpeg_picture.h"
#include "message_host.h"
#include "quick_items.h"
#include "preview_image_provider.h"
#include "sample_site_process.h"
#include "site/records.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::click;
using test::itemsBelow;
using test::shownText;

namespace {

// In these tests only what is shown counts.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    return test::findItem(root, name, true);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every message the host shows, in order.
class MessageLog : public QObject {
public:
    explicit MessageLog(ui::MessageHost* host) : host_(host)
    {
        connect(host, &ui::MessageHost::currentChanged, this, [this] {
            if (host_->showing()) {
                texts << host_->text();
                failures << host_->failure();
                host_->dismiss(); // next message at once; the order is what counts
            }
        });
    }
    QStringList texts;
    QList<bool> failures;

private:
    ui::MessageHost* host_;
};

// The preview spinner below a card with the given title.
QQuickItem* spinnerOfCard(QQuickItem* root, const QString& title)
{
    for (QQuickItem* item : itemsBelow(root)) {
        if (item->objectName() != "cardTitle" || item->property("text").toString() != title)
            continue;
        for (QQuickItem* card = item; card; card = card->parentItem())
            if (QQuickItem* spinner = test::findItem(card, "previewSpinner"))
                return spinner;
    }
    return nullptr;
}

} // namespace

class WallpapersViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;

    QQuickItem* root() const { return view_->rootObject(); }

    void open(int width = 1280)
    {
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath("qrc:/qt/qml");
        ui::installPreviewImages(*view_->engine());
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(width, 720);
        view_->setSource(QUrl("qrc:/qt/qml/Tideglass/qml/Main.qml"));
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    QObject* home() { return findItem(root(), "homeScreen")->property("state").value<QObject*>(); }

    void screenshot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TIDEGLASS_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            view_->grabWindow().save(folder + "/" + name + ".png");
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle("Material"); }
    void cleanup() { view_.reset(); }

    void headerChipAndEmptyTexts()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<a href='/tag:sea/'>Sea</a>");
        server.serveHtml("/1/", "<p>nothing</p>");
        server.serveHtml("/tag:sea/1/", "<p>nothing</p>");
        open();
        QTRY_VERIFY(findItem(root(), "wallpapersEmpty"));
        QCOMPARE(findItem(root(), "paneTitle")->property("text").toString(), QString("All wallpapers"));
        QCOMPARE(findItem(root(), "paneChip")->childItems().first()->property("text").toString(), QString("featured"));
        QCOMPARE(findItem(root(), "wallpapersEmpty")->property("text").toString(), QString("No wallpapers found for this category."));

        QMetaObject::invokeMethod(home(), "onCategorySelected", Q_ARG(QVariant, QVariant::fromValue(Category("Sea", "sea"))));
        QTRY_COMPARE(shownText(root(), "paneTitle"), QString("Sea"));
        QCOMPARE(findItem(root(), "paneChip")->childItems().first()->property("text").toString(), QString("sea"));

        QQuickItem* field = findItem(root(), "searchField");
        field->forceActiveFocus();
        for (char key : QByteArray("cats"))
            QTest::keyClick(view_.get(), key);
        QCOMPARE(findItem(root(), "paneTitle")->property("text").toString(), QString("Search: \"cats\""));
        QVERIFY(!findItem(root(), "paneChip"));
        QVERIFY(findItem(root(), "clearButton"));
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QTRY_COMPARE(shownText(root(), "wallpapersEmpty"), QString("No wallpapers found for \"cats\"."));
        screenshot("wallpapers-search-empty");

        click(view_.get(), findItem(root(), "clearButton"));
        QTRY_COMPARE(shownText(root(), "paneTitle"), QString("Sea"));
        QCOMPARE(field->property("text").toString(), QString());
    }

    // A picture that takes a moment gets a spinner until it arrives; one
    // that comes at once shows without one.
    void previewSpinnerWhileAPictureIsSlow()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<p>no categories</p>");
        server.serveHtml("/1/", "<a href='/quick/'><img src='/quick.jpg'>Quick</a>"
                                "<a href='/slow/'><img src='/slow.jpg'>Slow</a>");
        test::CannedResponse picture;
        picture.body = test::jpegPicture(320, 400);
        picture.contentType = "image/jpeg";
        server.serve("/quick.jpg", picture);
        picture.delayMs = 2000;
        server.serve("/slow.jpg", picture);
        open();

        QQuickItem* slow = nullptr;
        QQuickItem* quick = nullptr;
        QTRY_VERIFY((slow = spinnerOfCard(root(), "Slow")) && (quick = spinnerOfCard(root(), "Quick")));
        QTRY_VERIFY(slow->property("item").value<QObject*>() != nullptr);
        QVERIFY(!quick->property("active").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!slow->property("active").toBool(), 10000);
        QVERIFY(!slow->property("item").value<QObject*>());
    }

    void failureText()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", "gone", 500);
        open();
        QQuickItem* failure = nullptr;
        QTRY_VERIFY((failure = findItem(root(), "wallpapersFailure")) != nullptr);
        QCOMPARE(failure->property("text").toString(), QString("Failed to load wallpapers.\nException: Failed to load wallpapers"));
    }

    void columnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("700") << 700 << 2;
        QTest::newRow("1000") << 1000 << 3;
        QTest::newRow("1280") << 1280 << 4;
        QTest::newRow("1600") << 1600 << 5;
        QTest::newRow("1920") << 1920 << 5;
    }

    void columnsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        overrideSiteBaseUrl(site.origin());
        open(width);
        QQuickItem* grid = nullptr;
        QTRY_VERIFY((grid = findItem(root(), "wallpaperGrid")) != nullptr);
        QCOMPARE(grid->property("columns").toInt(), columns);
        // The first row holds that many cards side by side.
        QTRY_VERIFY(grid->property("count").toInt() > columns);
        QCOMPARE(grid->property("cellWidth").toReal() * columns, grid->width() + 20);
        if (width == 1280)
            screenshot("wallpapers-grid");
    }

    void downloadsReportInOrderAndOutliveTheirScreen()
    {
        test::TemporaryHome home;
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        overrideSiteBaseUrl(site.origin());
        open();
        MessageLog log(ui::MessageHost::of(root()));
        QTRY_VERIFY(findItem(root(), "wallpaperGrid") && findItem(root(), "download4k"));

        // From a card: the button downloads without opening the detail screen.
        click(view_.get(), findItem(root(), "download4k"));
        QTRY_COMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts[0], QString("Downloading 4K wallpaper..."));
        QVERIFY(log.texts[1].startsWith("Saved to " + home.downloadsFolder() + "/"));
        QVERIFY(log.texts[1].endsWith("-4K.mp4"));
        QVERIFY(!findItem(root(), "detailScreen"));
        const QString saved = log.texts[1].mid(9);
        QCOMPARE(fileBytes(saved).mid(4, 4), QByteArray("ftyp"));

        // From the detail screen, closed while its download runs.
        click(view_.get(), findItem(root(), "cardTitle"));
        QTRY_VERIFY(findItem(root(), "detailScreen"));
        screenshot("detail-screen");
        click(view_.get(), findItem(root(), "detailDownloadHd"));
        QQuickItem* back = nullptr;
        for (QQuickItem* item : itemsBelow(findItem(root(), "detailScreen")))
            if (item->property("iconName").toString() == "arrow_back" && item->isVisible())
                back = item;
        click(view_.get(), back);
        QTRY_VERIFY(!findItem(root(), "detailScreen"));
        QTRY_COMPARE(log.texts.size(), 4);
        QCOMPARE(log.texts[2], QString("Downloading HD wallpaper..."));
        QVERIFY(log.texts[3].startsWith("Saved to ") && log.texts[3].endsWith("-HD.mp4"));
        QCOMPARE(log.failures, (QList<bool>{false, false, false, false}));
    }

    void failedDownloadShowsOnRed()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", "<a href='/w/'><img src='/p.jpg'>Broken<span>x</span></a>");
        server.serveHtml("/w/", "<p>no links</p>");
        open();
        MessageLog log(ui::MessageHost::of(root()));
        QTRY_VERIFY(findItem(root(), "downloadHd"));
        click(view_.get(), findItem(root(), "downloadHd"));
        QTRY_COMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts[1], QString("Download failed: Exception: No download link found"));
        QCOMPARE(log.failures, (QList<bool>{false, true}));
    }
};

QTEST_MAIN(WallpapersViewTest)
#include "tst_wallpapers_view.moc"
