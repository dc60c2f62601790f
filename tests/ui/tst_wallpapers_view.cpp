// The Wallpapers pane, the card and the detail screen in a real Qt Quick
// window: texts, columns, and downloads against the sample catalogue.

#include "download_list.h"
#include "file_contents.h"
#include "fixture_server.h"
#include "jpeg_picture.h"
#include "main_window_view.h"
#include "message_host.h"
#include "message_log.h"
#include "mp4_bytes.h"
#include "pending_result.h"
#include "quick_items.h"
#include "sample_site_process.h"
#include "site/records.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QAccessible>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::click;
using test::drawnOutside;
using test::itemsBelow;
using test::shownText;
using test::textsShownAsMarkup;

namespace {

// In these tests only what is shown counts.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    return test::findItem(root, name, true);
}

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

std::string htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toStdString();
}

// A listing page of wallpapers with these captions and tags, each with the
// detail page /w/N/. A wallpaper's title is its caption followed by its tags:
// the link's whole text.
std::string listingOf(const QList<QPair<QString, QStringList>>& wallpapers)
{
    std::string html;
    for (int i = 0; i < wallpapers.size(); ++i) {
        html += "<a href='/w/" + std::to_string(i) + "/'><img src='/p.jpg'>" + htmlEscaped(wallpapers[i].first);
        for (const QString& tag : wallpapers[i].second)
            html += "<span>" + htmlEscaped(tag) + "</span>";
        html += "</a>";
    }
    return html;
}

// How many lines a text takes in this font at this width, wrapped as the
// card's title wraps.
int linesOf(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(item->boundingRect());
}

// A listing page of `count` wallpapers titled "Page P, N" (detail pages
// /pP/N/) that names the next page by its number when there is one.
std::string listingPage(int page, int count, bool hasNext)
{
    std::string html;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        const std::string p = std::to_string(page);
        html += "<a href='/p" + p + "/" + n + "/'><img src='/p.jpg'>Page " + p + ", " + n + "</a>";
    }
    if (hasNext)
        html += "<nav><a href='/page/" + std::to_string(page + 1) + "/'>" + std::to_string(page + 1) + "</a></nav>";
    return html;
}

int requestsOf(const test::FixtureServer& server, const std::string& target)
{
    const std::vector<std::string> targets = server.targets();
    return int(std::count(targets.begin(), targets.end(), target));
}

} // namespace

class WallpapersViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;

    QQuickItem* root() const { return view_->rootObject(); }

    void open(int width = 1280)
    {
        view_ = test::loadMainWindow({width, 720});
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // Keys and shortcuts go to the window that has the focus.
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    QObject* home() { return findItem(root(), "homeScreen")->property("state").value<QObject*>(); }
    QObject* paneState() { return findItem(root(), "wallpapersPane")->property("state").value<QObject*>(); }

    // Waits until no later page is being fetched, then draws a frame, and
    // with it the grid's layout of the rows that came: the focus chain and
    // the layout stay as they are until the grid nears its end again.
    bool pagesSettle()
    {
        const auto settled = [this] {
            const auto* next = paneState()->property("nextPage").value<ui::PendingResult*>();
            return !next || next->status() != ui::PendingResult::Waiting;
        };
        if (!QTest::qWaitFor(settled, 10000))
            return false;
        view_->grabWindow();
        return true;
    }

    // Scrolls the grid to its end, once its rows and its end have settled.
    void scrollToTheEnd(QQuickItem* grid)
    {
        QVERIFY(pagesSettle());
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    }

    void screenshot(const QString& name) { test::saveScreenshot(*view_, name); }

    // The window on a catalogue whose grid runs well below the fold, once
    // it does; null when it does not in time.
    QQuickItem* openTallGrid(const QString& origin)
    {
        overrideSiteBaseUrl(origin);
        open();
        if (QTest::currentTestFailed())
            return nullptr;
        QQuickItem* grid = nullptr;
        const auto tall = [&] {
            grid = findItem(root(), "wallpaperGrid");
            return grid && grid->property("contentHeight").toReal() > grid->height() + 800;
        };
        return QTest::qWaitFor(tall, 10000) ? grid : nullptr;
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
        QCOMPARE(findItem(root(), "wallpapersEmpty")->property("text").toString(),
                 QString("No wallpapers found for this category."));

        QMetaObject::invokeMethod(home(), "selectCategory",
                                  Q_ARG(QVariant, QVariant::fromValue(Category("Sea", "sea"))));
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
        QCOMPARE(failure->property("text").toString(),
                 QString("Failed to load wallpapers.\nException: Failed to load wallpapers"));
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
        // The cards and the gaps between them fill the pane, which is the
        // view without the room it keeps on either side for focus rings.
        const qreal paneWidth = grid->width() - 2 * grid->property("ringRoom").toReal();
        QCOMPARE(grid->property("cellWidth").toReal() * columns, paneWidth + 20);
        if (width == 1280)
            screenshot("wallpapers-grid");
    }

    void downloadsReportInOrderAndOutliveTheirScreen()
    {
        test::TemporaryHome home;
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        overrideSiteBaseUrl(site.origin());
        open();
        test::MessageLog log(ui::MessageHost::of(root()));
        QTRY_VERIFY(findItem(root(), "wallpaperGrid") && findItem(root(), "download4k"));

        // From a card: the button downloads without opening the detail screen.
        click(view_.get(), findItem(root(), "download4k"));
        QTRY_COMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts[0], QString("Downloading 4K wallpaper..."));
        QVERIFY(log.texts[1].startsWith("Saved to " + home.downloadsFolder() + "/"));
        QVERIFY(log.texts[1].endsWith("-4K.mp4"));
        QVERIFY(!findItem(root(), "detailScreen"));
        const QString saved = log.texts[1].mid(9);
        QCOMPARE(test::contentsOf(saved).mid(4, 4), QByteArray("ftyp"));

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

    // Titles, tags and the search text are text, whatever they hold: a title
    // with an image tag shows the tag and loads nothing.
    void markupIsShownAsText()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const QString title = QString("<img src=\"%1/x\">").arg(server.origin());
        server.serveHtml("/", "<p>nothing found</p>");
        server.serveHtml("/1/", listingOf({{title, {"<b>tag</b>", "a &amp; b"}}}));
        open();
        const QString cardTitle = title + "<b>tag</b>a &amp; b";
        QTRY_COMPARE(shownText(root(), "cardTitle"), cardTitle);
        QCOMPARE(textsShownAsMarkup(root()), QStringList());

        QQuickItem* field = findItem(root(), "searchField");
        field->forceActiveFocus();
        test::typeText(view_.get(), "<b>bold</b> &amp; x");
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QTRY_COMPARE(shownText(root(), "wallpapersEmpty"), QString("No wallpapers found for \"<b>bold</b> &amp; x\"."));
        QCOMPARE(shownText(root(), "paneTitle"), QString("Search: \"<b>bold</b> &amp; x\""));
        QCOMPARE(textsShownAsMarkup(root()), QStringList());
        screenshot("markup-search");

        click(view_.get(), findItem(root(), "clearButton"));
        QTRY_VERIFY(findItem(root(), "cardTitle"));
        click(view_.get(), findItem(root(), "cardTitle"));
        QTRY_VERIFY(findItem(root(), "detailScreen"));
        QCOMPARE(textsShownAsMarkup(root()), QStringList());
        bool titleShown = false;
        for (QQuickItem* item : itemsBelow(findItem(root(), "detailScreen")))
            titleShown |= item->isVisible() && item->property("text").toString() == cardTitle;
        QVERIFY(titleShown);
        // Frames drawn with the title on screen asked the server for no picture.
        QSignalSpy frames(view_.get(), &QQuickWindow::frameSwapped);
        view_->update();
        QTRY_VERIFY(frames.size() >= 1);
        for (const std::string& target : server.targets())
            QVERIFY2(target != "/x", target.c_str());
        screenshot("markup-detail");
    }

    // Every press on the detail screen's download button reaches it, also
    // while the message of the first one is shown.
    void twoQuickPressesStartTwoDownloads()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", listingOf({{"Night City", {"city"}}}));
        server.serveHtml("/w/0/", "<a href='/dl/hd.mp4'>HD</a><a href='/dl/4k.mp4'>4K</a>");
        test::CannedResponse clip;
        clip.body = test::wholeMp4(64);
        clip.contentType = "video/mp4";
        clip.delayMs = 1000;
        server.serve("/dl/hd.mp4", clip);
        open();
        QTRY_VERIFY(findItem(root(), "cardTitle"));
        click(view_.get(), findItem(root(), "cardTitle"));
        QTRY_VERIFY(findItem(root(), "detailScreen"));
        QQuickItem* button = findItem(root(), "detailDownloadHd");

        click(view_.get(), button);
        QQuickItem* message = findItem(root(), "messageText");
        QTRY_COMPARE(shownText(root(), "messageText"), QString("Downloading HD wallpaper..."));
        QVERIFY(!sceneRect(message->parentItem()).intersects(sceneRect(button)));
        screenshot("detail-message");
        click(view_.get(), button);
        const auto downloads = [&server] {
            int count = 0;
            for (const std::string& target : server.targets())
                count += target == "/dl/hd.mp4";
            return count;
        };
        QTRY_COMPARE(downloads(), 2);
        QTRY_VERIFY(shownText(root(), "messageText").startsWith("Downloading HD") ||
                    shownText(root(), "messageText").startsWith("Saved to "));
        // Both end while the temporary home is the home: a download still
        // running after the test would save into the real one.
        QPointer<ui::DownloadList> list = ui::DownloadList::of(root());
        QVERIFY(list);
        QTRY_COMPARE_WITH_TIMEOUT(list->runningCount(), 0, 30000);
        QVERIFY(QFile::exists(home.downloadsFolder() + "/Night Citycity-HD.mp4"));
    }

    // Back from the About or the detail screen shows the grid where it was
    // left, with the search text as it was typed.
    void gridKeepsItsPlaceAcrossPages()
    {
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QQuickItem* grid = openTallGrid(site.origin());
        QVERIFY(grid);
        grid->setProperty("contentY", 800);
        const qreal scrolled = grid->property("contentY").toReal();
        findItem(root(), "searchField")->forceActiveFocus();
        test::typeText(view_.get(), "night");

        click(view_.get(), findItem(root(), "aboutButton"));
        QTRY_VERIFY(findItem(root(), "aboutScreen"));
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(grid->property("contentY").toReal(), scrolled);

        QQuickItem* title = nullptr;
        for (QQuickItem* item : itemsBelow(grid))
            if (!title && item->objectName() == "cardTitle" && item->isVisible() &&
                sceneRect(item).top() > sceneRect(grid).top())
                title = item;
        click(view_.get(), title);
        QTRY_VERIFY(findItem(root(), "detailScreen"));
        QTest::mouseClick(view_.get(), Qt::BackButton, {}, QPoint(400, 300));
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(grid->property("contentY").toReal(), scrolled);
        QCOMPARE(findItem(root(), "searchField")->property("text").toString(), QString("night"));
        screenshot("grid-after-back");
    }

    // The keyboard walks the grid card by card, each card before its two
    // buttons; whatever it reaches is scrolled into sight, also below the fold.
    void tabWalksTheCardsInSight()
    {
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QQuickItem* grid = openTallGrid(site.origin());
        QVERIFY(grid);
        QQuickItem* first = nullptr;
        QTRY_VERIFY((first = findItem(grid, "wallpaperCard")) != nullptr);
        first->forceActiveFocus(Qt::TabFocusReason);

        // Delegates are reused while the grid scrolls: what has the focus is
        // told by its card's title and its own name.
        const auto focused = [this] { return view_->activeFocusItem(); };
        const auto described = [&focused]() -> QString {
            QQuickItem* item = focused();
            QQuickItem* card = item;
            while (card && card->objectName() != "wallpaperCard")
                card = card->parentItem();
            if (!item || !card)
                return QString("outside the grid");
            return shownText(card, "cardTitle") + " / " + item->objectName();
        };
        const auto inSight = [&] {
            const QRectF item = focused() ? sceneRect(focused()) : QRectF();
            return item.top() >= sceneRect(grid).top() - 0.5 && item.bottom() <= sceneRect(grid).bottom() + 0.5;
        };
        // Three rows of four cards and more: well past the fold.
        const int steps = 3 * 14 + 2;
        QStringList forward{described()};
        // A page appended while a key is pressed could take the key's focus
        // move with it: each step waits for the grid to settle first.
        for (int i = 0; i < steps; ++i) {
            QVERIFY(pagesSettle());
            QTest::keyClick(view_.get(), Qt::Key_Tab);
            QTRY_VERIFY(described() != forward.last());
            QTRY_VERIFY2(inSight(), qPrintable(described()));
            forward << described();
        }
        QVERIFY(grid->property("contentY").toReal() > 0);
        for (int i = 0; i < forward.size(); ++i) {
            const char* names[] = {"wallpaperCard", "downloadHd", "download4k"};
            QVERIFY2(forward[i].endsWith(QLatin1String(" / ") + names[i % 3]), qPrintable(forward[i]));
        }
        screenshot("grid-focus-below-the-fold");

        // Shift+Tab walks the same way back to the first card, past the top
        // of the view as it was scrolled, each card before its buttons.
        const int backSteps = steps;
        QStringList backward{described()};
        for (int i = 0; i < backSteps; ++i) {
            QVERIFY(pagesSettle());
            QTest::keyClick(view_.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY(described() != backward.last());
            QTRY_VERIFY2(inSight(), qPrintable(described()));
            backward << described();
        }
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, forward.mid(forward.size() - backSteps - 1));
    }

    // Scrolled to its end, a three-page listing asks for pages 2 and 3 once
    // each and shows the last card; the place in the grid stays as each
    // page is appended.
    void scrollingReachesTheLastPage()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<p>no categories</p>");
        server.serveHtml("/1/", listingPage(1, 24, true));
        server.serveHtml("/page/2/", listingPage(2, 24, true));
        server.serveHtml("/page/3/", listingPage(3, 10, false));
        open();
        QQuickItem* grid = nullptr;
        QTRY_VERIFY((grid = findItem(root(), "wallpaperGrid")) != nullptr);
        QTRY_COMPARE(grid->property("count").toInt(), 24);
        for (int pages = 2; pages <= 3; ++pages) {
            scrollToTheEnd(grid);
            const qreal scrolled = grid->property("contentY").toReal();
            QTRY_COMPARE(grid->property("count").toInt(), pages == 2 ? 48 : 58);
            // The view may align its content to a whole pixel; it does not move.
            QVERIFY2(qAbs(grid->property("contentY").toReal() - scrolled) < 1,
                     qPrintable(QString("%1, was %2").arg(grid->property("contentY").toReal()).arg(scrolled)));
        }
        scrollToTheEnd(grid);
        QTRY_VERIFY(paneState()->property("listingEnded").toBool());
        const auto lastCardInSight = [&] {
            for (QQuickItem* title : test::findItems(grid, "cardTitle", true))
                if (title->property("text").toString() == "Page 3, 10")
                    return sceneRect(grid).contains(sceneRect(title));
            return false;
        };
        QTRY_VERIFY(lastCardInSight());
        QTRY_VERIFY(!findItem(root(), "nextPageSpinner")->property("active").toBool());
        QCOMPARE(requestsOf(server, "/page/2/"), 1);
        QCOMPARE(requestsOf(server, "/page/3/"), 1);
        QCOMPARE(grid->property("count").toInt(), 58);
        screenshot("grid-last-page");
    }

    // Against the sample catalogue: the grid grows past its first page as
    // it is scrolled, with the same cards as the site's second page.
    void sampleCatalogueScrollsToItsLaterPages()
    {
        const test::SampleSiteProcess site(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QQuickItem* grid = openTallGrid(site.origin());
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), 24);
        for (int pages = 2; pages <= 3; ++pages) {
            scrollToTheEnd(grid);
            QTRY_COMPARE(grid->property("count").toInt(), 24 * pages);
        }
        QVERIFY(pagesSettle());
        QVERIFY(!paneState()->property("listingEnded").toBool());
        const auto* rows = paneState()->property("wallpaperList").value<QAbstractItemModel*>();
        QSet<QString> pageUrls;
        for (int row = 0; row < rows->rowCount(); ++row)
            pageUrls.insert(rows->index(row, 0).data(rows->roleNames().key("pageUrl")).toString());
        QCOMPARE(pageUrls.size(), 72);
        // The cards made for the later pages are named for screen readers
        // like the first ones.
        QAccessible::setActive(true);
        const QList<QQuickItem*> cards = test::findItems(grid, "wallpaperCard", true);
        QVERIFY(!cards.isEmpty());
        for (QQuickItem* card : cards) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), shownText(card, "cardTitle"));
        }
        screenshot("grid-sample-page-3");
    }

    // A failed page n+1 keeps the pages before it and says so at the grid's
    // end, where "Try again" asks for that page once more.
    void failedLaterPageOffersTryAgainAtTheEnd()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<p>no categories</p>");
        server.serveHtml("/1/", listingPage(1, 24, true));
        server.serveHtml("/page/2/", "busy", 503);
        open();
        QQuickItem* grid = nullptr;
        QTRY_VERIFY((grid = findItem(root(), "wallpaperGrid")) != nullptr);
        QTRY_COMPARE(grid->property("count").toInt(), 24);
        scrollToTheEnd(grid);
        QQuickItem* failure = nullptr;
        QTRY_VERIFY((failure = findItem(root(), "nextPageFailure")) != nullptr);
        QCOMPARE(failure->property("text").toString(),
                 QString("Failed to load wallpapers.\nException: Failed to load wallpapers"));
        QCOMPARE(grid->property("count").toInt(), 24);
        QVERIFY(findItem(root(), "cardTitle"));
        QVERIFY(!findItem(root(), "wallpapersFailure"));
        // Scrolling on asks nothing more while the failure stands.
        scrollToTheEnd(grid);
        QCOMPARE(requestsOf(server, "/page/2/"), 1);
        screenshot("grid-later-page-failed");

        server.serveHtml("/page/2/", listingPage(2, 5, false));
        // At the grid's end, within the results area, under the last cards.
        const QRectF results = sceneRect(findItem(root(), "wallpapers"));
        QTRY_VERIFY(results.contains(sceneRect(failure)) && sceneRect(failure).top() >= sceneRect(grid).bottom() - 0.5);
        click(view_.get(), findItem(failure, "tryAgainButton"));
        QTRY_COMPARE(grid->property("count").toInt(), 29);
        QTRY_VERIFY(!findItem(root(), "nextPageFailure"));
        QCOMPARE(requestsOf(server, "/page/2/"), 2);
    }

    // "Try again" under a failure asks the site the same question once more.
    void tryAgainRepeatsTheFailedRequest()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "busy", 500);
        server.serveHtml("/1/", "busy", 500);
        open();
        QTRY_VERIFY(findItem(root(), "wallpapersFailure"));
        screenshot("wallpapers-try-again");
        server.serveHtml("/1/", listingOf({{"Night City", {}}}));
        click(view_.get(), findItem(findItem(root(), "wallpapersFailure"), "tryAgainButton"));
        QTRY_COMPARE(shownText(root(), "cardTitle"), QString("Night City"));
        QCOMPARE(requestsOf(server, "/1/"), 2);

        findItem(root(), "searchField")->forceActiveFocus();
        test::typeText(view_.get(), "cats");
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QTRY_COMPARE(shownText(root(), "wallpapersFailure"),
                     QString("Failed to load wallpapers.\nException: Search failed"));
        server.serveHtml("/", "<p>nothing</p>");
        click(view_.get(), findItem(findItem(root(), "wallpapersFailure"), "tryAgainButton"));
        QTRY_COMPARE(shownText(root(), "wallpapersEmpty"), QString("No wallpapers found for \"cats\"."));
        QCOMPARE(requestsOf(server, "/?s=cats"), 2);
    }

    // Down to the window's smallest width, with a 600-character search, long
    // titles, tags and category names, nothing leaves its pane (once the
    // layouts have settled).
    void longTextsStayInsideTheirPanes_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("smallest") << 0;
        QTest::newRow("1280") << 1280;
    }

    void longTextsStayInsideTheirPanes()
    {
        QFETCH(int, width);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const QString longWord = QString("Supercalifragilistic").repeated(6);
        server.serveHtml("/", "<a href='/tag:long/'>" + htmlEscaped("A category with a name far too long " + longWord) +
                                  "</a>");
        server.serveHtml("/1/",
                         listingOf({{"A title of many words that goes on and on over more than two lines " + longWord,
                                     {longWord, "tag " + longWord}},
                                    {longWord, {}}}));
        open(width == 0 ? 1280 : width);
        if (width == 0) {
            QVERIFY(view_->minimumWidth() > 0 && view_->minimumHeight() > 0);
            view_->resize(view_->minimumSize());
            QTRY_COMPARE(root()->width(), qreal(view_->minimumWidth()));
        }
        QTRY_VERIFY(findItem(root(), "cardTitle") && findItem(root(), "categoryList"));
        QQuickItem* mainPane = findItem(root(), "mainPane");
        QQuickItem* sidePane = findItem(root(), "categoryList")->parentItem();
        QTRY_VERIFY2(drawnOutside(mainPane, sceneRect(mainPane)).isEmpty(),
                     qPrintable(drawnOutside(mainPane, sceneRect(mainPane)).join(", ")));
        QTRY_VERIFY2(drawnOutside(sidePane, sceneRect(sidePane)).isEmpty(),
                     qPrintable(drawnOutside(sidePane, sceneRect(sidePane)).join(", ")));
        screenshot(QString("long-texts-%1").arg(root()->width()));

        // The detail screen's title is cut to one line with an ellipsis.
        click(view_.get(), findItem(root(), "cardTitle"));
        QQuickItem* detail = nullptr;
        QTRY_VERIFY((detail = findItem(root(), "detailScreen")) != nullptr);
        QQuickItem* detailTitle = nullptr;
        for (QQuickItem* item : itemsBelow(detail))
            if (item->isVisible() && item->property("text").toString().startsWith("A title of many words"))
                detailTitle = item;
        QVERIFY(detailTitle);
        QTRY_VERIFY(detailTitle->property("truncated").toBool());
        QCOMPARE(detailTitle->property("lineCount").toInt(), 1);
        QTRY_VERIFY2(drawnOutside(detail, sceneRect(detail)).isEmpty(),
                     qPrintable(drawnOutside(detail, sceneRect(detail)).join(", ")));
        screenshot(QString("long-detail-%1").arg(root()->width()));
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(root(), "detailScreen"));

        findItem(root(), "searchField")->forceActiveFocus();
        test::typeText(view_.get(), QString("night city ").repeated(54) + "xxxxxx");
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QTRY_VERIFY(findItem(root(), "wallpapersEmpty"));
        QCOMPARE(findItem(root(), "searchField")->property("text").toString().size(), 600);
        QTRY_VERIFY2(drawnOutside(mainPane, sceneRect(mainPane)).isEmpty(),
                     qPrintable(drawnOutside(mainPane, sceneRect(mainPane)).join(", ")));
        screenshot(QString("long-search-%1").arg(root()->width()));
    }

    // The header shows its title whole whenever the pane has room for it,
    // and ends it with an ellipsis only when it has not.
    void headerIsCutOnlyWhenItDoesNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("search"); // "" for a category
        QTest::addColumn<bool>("cut");
        const QString longText = QString("night city ").repeated(54) + "xxxxxx";
        for (int width : {720, 1280, 1920}) {
            const QByteArray at = QByteArray::number(width);
            QTest::newRow("short search, " + at) << width << "zzqq" << false;
            QTest::newRow("two words, " + at) << width << "night city" << false;
            QTest::newRow("category, " + at) << width << "" << false;
            QTest::newRow("600 characters, " + at) << width << longText << true;
        }
    }

    void headerIsCutOnlyWhenItDoesNotFit()
    {
        QFETCH(int, width);
        QFETCH(QString, search);
        QFETCH(bool, cut);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<a href='/tag:beach/'>Beach</a>");
        server.serveHtml("/1/", "<p>nothing</p>");
        server.serveHtml("/tag:beach/1/", "<p>nothing</p>");
        open(width);
        QTRY_VERIFY(findItem(root(), "wallpapersEmpty"));
        if (search.isEmpty()) {
            QMetaObject::invokeMethod(home(), "selectCategory",
                                      Q_ARG(QVariant, QVariant::fromValue(Category("Beach", "beach"))));
        } else {
            findItem(root(), "searchField")->forceActiveFocus();
            test::typeText(view_.get(), search);
        }
        const QString expected = search.isEmpty() ? QString("Beach") : "Search: \"" + search + "\"";
        QQuickItem* title = findItem(root(), "paneTitle");
        QTRY_COMPARE(title->property("text").toString(), expected);
        view_->grabWindow(); // a frame, and with it the header's layout
        QTRY_COMPARE(title->property("truncated").toBool(), cut);
        QQuickItem* pane = findItem(root(), "mainPane");
        QVERIFY(sceneRect(pane).contains(sceneRect(title)));
    }

    // A card's title ends with an ellipsis exactly when it needs more than two
    // lines, at every width; every card keeps room for two lines.
    void cardTitlesAreCutAfterTwoLines_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("720") << 720;
        QTest::newRow("1000") << 1000;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
    }

    void cardTitlesAreCutAfterTwoLines()
    {
        QFETCH(int, width);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        QList<QPair<QString, QStringList>> wallpapers;
        for (const char* title : {"Sea", "Night city lights over the river", "Aurora above the frozen lake at midnight",
                                  "A quiet forest in the early morning fog with light rain", "Waves", "Neon streets",
                                  "Mountain pass under a sky full of stars and a thin moon over the ridge"})
            wallpapers.append({QString(title), QStringList()});
        server.serveHtml("/1/", listingOf(wallpapers));
        open(width);
        QTRY_VERIFY(findItem(root(), "wallpaperGrid"));
        QTRY_COMPARE(findItem(root(), "wallpaperGrid")->property("count").toInt(), wallpapers.size());
        view_->grabWindow(); // a frame, and with it the cards of those rows
        QList<QQuickItem*> titles;
        for (QQuickItem* item : itemsBelow(root()))
            if (item->objectName() == "cardTitle" && item->isVisible())
                titles << item;
        QVERIFY(titles.size() >= 4);
        for (QQuickItem* title : titles) {
            const QString text = title->property("text").toString();
            const int needed = linesOf(text, title->property("font").value<QFont>(), title->width());
            QCOMPARE(title->property("truncated").toBool(), needed > 2);
            QCOMPARE(title->property("lineCount").toInt(), qMin(needed, 2));
            QCOMPARE(title->parentItem()->height(), titles.first()->parentItem()->height());
            QVERIFY2(title->height() <= title->parentItem()->height() + 0.5,
                     qPrintable(QString("%1 in %2").arg(title->height()).arg(title->parentItem()->height())));
        }
        if (width == 720)
            screenshot("card-titles-720");
    }

    // A card's tag chips share one line inside the card, at the smallest
    // width too; a tag too long for its room ends with an ellipsis.
    void cardTagsStayInsideTheCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("tags");
        const QStringList shortTags{"landscape", "animals"};
        const QStringList longTags{"a tag of many words that goes on far too long",
                                   "another tag that could never fit beside it"};
        QTest::newRow("short tags, smallest width") << 720 << shortTags;
        QTest::newRow("long tags, smallest width") << 720 << longTags;
        QTest::newRow("long tags, 1280") << 1280 << longTags;
    }

    void cardTagsStayInsideTheCard()
    {
        QFETCH(int, width);
        QFETCH(QStringList, tags);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", listingOf({{"Sea", tags}, {"Waves", tags}}));
        open(width);
        QTRY_VERIFY(findItem(root(), "wallpaperGrid"));
        QTRY_COMPARE(findItem(root(), "wallpaperGrid")->property("count").toInt(), 2);
        view_->grabWindow(); // a frame, and with it the cards' layout
        QList<QQuickItem*> chips;
        for (QQuickItem* item : itemsBelow(root()))
            if (item->objectName() == "cardTag" && item->isVisible())
                chips << item;
        QCOMPARE(chips.size(), 4);
        for (QQuickItem* chip : chips) {
            QQuickItem* card = chip;
            while (card && card->objectName() != "wallpaperCard")
                card = card->parentItem();
            QVERIFY(card);
            QTRY_VERIFY2(drawnOutside(chip->parentItem(), sceneRect(card)).isEmpty(),
                         qPrintable(drawnOutside(chip->parentItem(), sceneRect(card)).join(", ")));
            QCOMPARE(chip->y(), chips.first()->y()); // one line
        }
        if (width == 720)
            screenshot(QString("card-tags-%1").arg(QTest::currentDataTag()).replace(' ', '-').remove(','));
    }

    // Two chips are whole whenever the line has room for both; when it has
    // not, only the wider one gives way, unless both need more than half.
    void cardTagsAreCutOnlyWhenTheyDoNotFit_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QList<bool>>("cut");
        const QString longTag = "a tag of many words that goes on far too long";
        QTest::newRow("accent and space") << QStringList{"café", "City Lights"} << QList<bool>{false, false};
        QTest::newRow("capitals") << QStringList{"NEON", "City Lights"} << QList<bool>{false, false};
        QTest::newRow("one tag") << QStringList{"NE"} << QList<bool>{false};
        QTest::newRow("short beside long") << QStringList{"NEON", longTag} << QList<bool>{false, true};
        QTest::newRow("long beside short") << QStringList{longTag, "café"} << QList<bool>{true, false};
        QTest::newRow("both long") << QStringList{longTag, "another tag that could never fit beside it"}
                                   << QList<bool>{true, true};
    }

    void cardTagsAreCutOnlyWhenTheyDoNotFit()
    {
        QFETCH(QStringList, tags);
        QFETCH(QList<bool>, cut);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", listingOf({{"Sea", tags}}));
        open(1280);
        QTRY_VERIFY(findItem(root(), "wallpaperGrid"));
        QList<QQuickItem*> chips;
        QTRY_COMPARE((chips = test::findItems(root(), "cardTag", true)).size(), cut.size());
        const auto label = [](QQuickItem* chip) { return chip->childItems().first(); };
        for (int i = 0; i < chips.size(); ++i)
            QTRY_COMPARE(label(chips[i])->property("text").toString(), tags[i]);
        view_->grabWindow(); // a frame, and with it the cards' layout
        const QRectF line = sceneRect(chips.first()->parentItem()->parentItem());
        for (int i = 0; i < chips.size(); ++i) {
            QTRY_COMPARE(label(chips[i])->property("truncated").toBool(), cut[i]);
            QVERIFY2(sceneRect(chips[i]).right() <= line.right() + 0.5,
                     qPrintable(QString("%1 ends at %2, the line at %3")
                                    .arg(tags[i])
                                    .arg(sceneRect(chips[i]).right())
                                    .arg(line.right())));
        }
        // What does not fit takes all the room the line has.
        if (cut.contains(true))
            QVERIFY(sceneRect(chips.last()).right() >= line.right() - 1.5);
        screenshot(QString("card-tags-1280-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    }

    // Titles in Japanese, Chinese and Korean have a glyph for every
    // character: the system brings a font for them.
    void titlesInAnyScriptHaveGlyphs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Japanese") << QString::fromUtf8("夜の街とネオン");
        QTest::newRow("Chinese") << QString::fromUtf8("城市夜景");
        QTest::newRow("Korean") << QString::fromUtf8("서울의 밤");
    }

    void titlesInAnyScriptHaveGlyphs()
    {
        QFETCH(QString, title);
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", listingOf({{title, {}}}));
        open();
        QTRY_COMPARE(shownText(root(), "cardTitle"), title);
        QTextLayout layout(title, findItem(root(), "cardTitle")->property("font").value<QFont>());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName() + " has no glyph for " + title));
        screenshot("title-" + QString(QTest::currentDataTag()).toLower());
    }

    void failedDownloadShowsOnRed()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/1/", "<a href='/w/'><img src='/p.jpg'>Broken<span>x</span></a>");
        server.serveHtml("/w/", "<p>no links</p>");
        open();
        test::MessageLog log(ui::MessageHost::of(root()));
        QTRY_VERIFY(findItem(root(), "downloadHd"));
        click(view_.get(), findItem(root(), "downloadHd"));
        QTRY_COMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts[1], QString("Download failed: Exception: No download link found"));
        QCOMPARE(log.failures, (QList<bool>{false, true}));
    }
};

QTEST_MAIN(WallpapersViewTest)
#include "tst_wallpapers_view.moc"
