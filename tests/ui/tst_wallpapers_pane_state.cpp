// When the Wallpapers pane fetches, against a real server that counts the
// requests.

#include "core/owned_threads.h"
#include "fixture_server.h"
#include "home_screen_state.h"
#include "hostile_server.h"
#include "pagination_markups.h"
#include "site/site_address.h"
#include "wallpapers_pane_state.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace tideglass;
using namespace tideglass::ui;

namespace {

// One entry with the caption "One" and the tag "sea". Its title comes out as "Onesea", the link's
// whole text, which the abandoned-page test compares against.
const std::string listing = "<a href='/one/'><img src='/1.jpg'>One<span>sea</span></a>";

// An empty slug gives an invalid QVariant, which stands for no category. Otherwise the name is the
// slug in capitals, "SEA" for "sea", so the header test can tell the title from the chip's label.
QVariant category(const QString& slug)
{
    return slug.isEmpty() ? QVariant() : QVariant::fromValue(Category(slug.toUpper(), slug));
}

// The pane on a home screen state, as the views make it.
struct Pane {
    // Declared before the state, which holds a pointer to it: members are destroyed in reverse
    // order, so the state goes first.
    HomeScreenState home;
    WallpapersPaneState state;

    Pane()
    {
        // The state needs its home before it loads. Making a Pane starts a fetch, so a test must
        // set the site address and its server's answers beforehand.
        state.setHome(&home);
        state.load();
    }
};

// The pane's messages of when a page's end came in sight, which the grid
// benchmark reads, collected while it lives.
class PageEndMessages {
public:
    // Turns the category's debug messages on and keeps the handler found here, so that the
    // destructor can put it back. Make it before the Pane whose messages are wanted.
    PageEndMessages()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tideglass.ui.debug=true"));
        previous_ = qInstallMessageHandler(&PageEndMessages::collect);
    }
    ~PageEndMessages()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        texts().clear();
    }
    // Qt takes a plain function as message handler, with no object passed along, so the list is
    // static rather than a member. One collector at a time may live, as they would share it.
    static QStringList& texts()
    {
        static QStringList collected;
        return collected;
    }

private:
    // Messages with another beginning are dropped, not passed on to the previous handler, while
    // the collector lives.
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.startsWith(QStringLiteral("End of page")))
            texts() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace

// Each test drives a Pane through its public calls and compares what the pane shows with what a
// local server was asked. QTest calls init() before every test function and every data row, so
// each starts with a fresh server and no recorded requests. Tests that need stalled connections or
// other pages make a server of their own and point the site address at it before making the Pane.
// Fetches end through the event loop, so results are awaited with QTRY_COMPARE or qWaitFor, while
// a plain QCOMPARE checks what must hold at once.
class WallpapersPaneStateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureServer> server_;

    // The requests the pane made since the last call, as their targets. Each
    // fetch of the pane becomes its current result, and the server records a
    // request before answering it: once that result has settled, every
    // request the pane made has arrived.
    std::vector<std::string> newRequests(const Pane& pane, size_t& seen)
    {
        // Asks the pane for its current result on each poll, so a result replaced in the meantime
        // is not waited for. When a step fetched nothing, the old result has already settled and
        // the wait ends at once.
        const auto settled = [&pane] { return pane.state.wallpapers()->status() != PendingResult::Waiting; };
        // On a timeout the returned text matches no expected target, so the caller's comparison
        // fails and shows the reason.
        if (!QTest::qWaitFor(settled, 10000))
            return {"(the fetch did not end)"};
        const std::vector<std::string> all = server_->targets();
        // `seen` counts the targets already handed out. With seen at 1 and the targets "/1/" and
        // "/tag:sea/1/", this returns the second and seen becomes 2; another call without a new
        // request returns an empty list.
        std::vector<std::string> fresh(all.begin() + qsizetype(seen), all.end());
        seen = all.size();
        return fresh;
    }

private slots:
    void init()
    {
        server_ = std::make_unique<test::FixtureServer>();
        // Set anew each time, since the address may still be that of the server from the test
        // before, which is gone.
        overrideSiteBaseUrl(server_->origin());
        for (const char* path : {"/1/", "/tag:sea/1/", "/tag:city/1/"})
            server_->serveHtml(path, listing);
        // Searches arrive as "/?s=cats" and are answered by the path "/" without its query, while
        // the recorded target keeps the query.
        server_->serveHtml("/", listing); // search results
    }

    void fetchTable_data()
    {
        QTest::addColumn<QString>("steps");
        // Holds one entry for each step between the semicolons, in the same order, because the
        // test reads it by the step's index. The "/1/" that every Pane asks for first is not
        // listed.
        QTest::addColumn<QStringList>("requests"); // per step, "" for none
        QTest::newRow("first shown lists all") << "" << QStringList{};
        QTest::newRow("typing fetches nothing") << "type cats" << QStringList{""};
        // The step's text is " cats " with a blank on either side; the request is expected without
        // them.
        QTest::newRow("submit searches the text as typed") << "submit  cats " << QStringList{"/?s=cats"};
        // Two blanks are submitted here. They count as no search, yet the category's listing is
        // fetched again although it is already the current one.
        QTest::newRow("blank submit lists the category")
            << "select sea;submit   " << QStringList{"/tag:sea/1/", "/tag:sea/1/"};
        QTest::newRow("category change lists it") << "select city;select none" << QStringList{"/tag:city/1/", "/1/"};
        QTest::newRow("same category again fetches nothing")
            << "select sea;select sea" << QStringList{"/tag:sea/1/", ""};
        // The selection is remembered while the search stays in force; the next row shows it being
        // listed once the search is cleared.
        QTest::newRow("category change during a search fetches nothing")
            << "submit cats;select city" << QStringList{"/?s=cats", ""};
        QTest::newRow("clear lists the newly selected category")
            << "submit cats;select city;clear" << QStringList{"/?s=cats", "", "/tag:city/1/"};
        QTest::newRow("the same search again goes to the site again")
            << "submit cats;submit cats" << QStringList{"/?s=cats", "/?s=cats"};
        QTest::newRow("try again repeats the listing")
            << "select sea;retry" << QStringList{"/tag:sea/1/", "/tag:sea/1/"};
        QTest::newRow("try again repeats the search, whatever was selected since")
            << "submit cats;select city;retry" << QStringList{"/?s=cats", "", "/?s=cats"};
    }

    void fetchTable()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, requests);
        Pane pane;
        size_t seen = 0;
        // Checks the first listing and moves seen to 1, so that the steps below are compared with
        // their own requests alone.
        QCOMPARE(newRequests(pane, seen), std::vector<std::string>{"/1/"});
        // Splitting an empty text would give one empty step, and requests[0] would then be read
        // from an empty list.
        const QStringList stepList = steps.isEmpty() ? QStringList{} : steps.split(';');
        for (qsizetype i = 0; i < stepList.size(); ++i) {
            const QString step = stepList[i];
            if (step.startsWith("type "))
                pane.home.setSearchQuery(step.mid(5));
            else if (step.startsWith("submit "))
                pane.state.submitSearch(step.mid(7));
            else if (step.startsWith("select "))
                pane.home.selectCategory(category(step.mid(7) == "none" ? QString() : step.mid(7)));
            else if (step == "clear")
                pane.state.clearSearch();
            else if (step == "retry")
                pane.state.retry();
            const std::vector<std::string> expected = requests[i].isEmpty()
                                                          ? std::vector<std::string>{}
                                                          : std::vector<std::string>{requests[i].toStdString()};
            const std::vector<std::string> made = newRequests(pane, seen);
            QCOMPARE(made, expected);
        }
    }

    void headerFollowsTheTextAtOnce()
    {
        // Nothing is awaited in this test: the header must follow each change before any fetch
        // ends. The search text is typed but never submitted, is quoted with its blanks, and stops
        // counting as a search when it is blank throughout.
        Pane pane;
        QCOMPARE(pane.state.title(), QString("All wallpapers"));
        QCOMPARE(pane.state.chipLabel(), QString("featured"));
        pane.home.selectCategory(category("sea"));
        QCOMPARE(pane.state.title(), QString("SEA"));
        QCOMPARE(pane.state.chipLabel(), QString("sea"));
        pane.home.setSearchQuery(" cats ");
        QCOMPARE(pane.state.title(), QString("Search: \" cats \""));
        QVERIFY(pane.state.searching());
        QCOMPARE(pane.state.emptyText(), QString("No wallpapers found for \" cats \"."));
        pane.home.setSearchQuery("   ");
        QCOMPARE(pane.state.title(), QString("SEA"));
        QCOMPARE(pane.state.emptyText(), QString("No wallpapers found for this category."));
    }

    void onlyTheLatestFetchCounts()
    {
        test::CannedResponse slow;
        // Two entries here against one in the search's answer let the size of the data tell which
        // fetch was taken up.
        slow.body = listing + listing; // two entries
        slow.delayMs = 800;
        server_->serve("/tag:sea/1/", slow);
        Pane pane;
        // The first listing is finished before the race, which is then between the slow category
        // and the quick search alone.
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        pane.home.selectCategory(category("sea")); // slow
        pane.state.submitSearch("cats");           // quick
        QPointer<PendingResult> latest = pane.state.wallpapers();
        QTRY_COMPARE(latest->status(), PendingResult::Done);
        QCOMPARE(latest->data().toList().size(), 1);
        // Both spies start after the search has settled, so they count what happens from here on:
        // no further change of that result, and one replacement by the retry.
        QSignalSpy latestChanged(latest.data(), &PendingResult::changed);
        QSignalSpy replaced(&pane.state, &WallpapersPaneState::wallpapersChanged);
        // The replaced listing's transfer is stopped; once it has ended, a
        // search asked for afterwards is the only result that counts.
        QTRY_COMPARE(runningOwnedThreads(), 0);
        pane.state.retry();
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        QCOMPARE(latestChanged.count(), 0);
        QCOMPARE(replaced.count(), 1); // by the repeated search alone
        QCOMPARE(server_->targets().back(), std::string("/?s=cats"));
        QCOMPARE(pane.state.wallpapers()->data().toList().size(), 1);
    }

    // The listing asked for first answers after the search has failed, while
    // nobody runs the event loop any more: its coroutine must still finish
    // when the application ends, not be leaked.
    void failureShowsTheReadsMessage()
    {
        server_->serveHtml("/", "no", 404);
        test::CannedResponse slow;
        slow.body = listing;
        slow.delayMs = 500;
        server_->serve("/1/", slow);
        Pane pane;
        pane.state.submitSearch("cats");
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Failed);
        QCOMPARE(pane.state.wallpapers()->failureText(), QString("Exception: Search failed"));
        // Sleeps instead of using QTRY_COMPARE, which would run the event loop and let the late
        // answer be taken up. The deadline keeps a thread that does not end from hanging the test;
        // the comparison after the loop then fails.
        const QDeadlineTimer deadline(20000);
        while (runningOwnedThreads() > 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCOMPARE(runningOwnedThreads(), 0);
    }

    // A fetch that is replaced while the site stalls closes its connection
    // and ends its thread; the one still stalled when the pane goes does too.
    void replacedFetchStopsItsTransfer()
    {
        test::HostileServer stalling;
        std::atomic<int> closedByTheApp = 0;
        // The handler sits in stall() until the connection is closed and counts afterwards. It
        // waits there while the test goes on, so the counter is atomic.
        stalling.handle("/1/", [&closedByTheApp](const test::RawRequest&, test::RawConnection& connection) {
            connection.stall();
            ++closedByTheApp;
        });
        overrideSiteBaseUrl(stalling.origin());
        {
            // The block ends the pane's life while its second fetch is still waiting, which must
            // bring the count from 1 to 2.
            Pane pane;
            // The first request must have reached the server before it is replaced; otherwise
            // there might be no stalled connection to count.
            QTRY_COMPARE(stalling.requests().size(), size_t(1));
            pane.state.retry();
            QTRY_COMPARE(closedByTheApp.load(), 1);
            QTRY_COMPARE(stalling.requests().size(), size_t(2));
            QCOMPARE(pane.state.wallpapers()->status(), PendingResult::Waiting);
        }
        QTRY_COMPARE(closedByTheApp.load(), 2);
        QTRY_COMPARE(runningOwnedThreads(), 0);
    }

    // Pages asked for one after another until the listing ends, over the
    // pagination markups that sites use: what the grid shows, and which
    // pages were asked for (each once).
    void pagesFollowTheNextLinks_data() { test::addPaginationMarkupRows(); }

    void pagesFollowTheNextLinks()
    {
        QFETCH(int, row);
        const test::PaginationMarkup markup = test::paginationMarkups().at(size_t(row));
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        test::servePaginationMarkup(server, markup);
        Pane pane;
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        // The grid asks whenever it nears its end, many times over.
        const auto settled = [&pane] {
            // A null next page counts as settled: there is nothing to wait for, as when the
            // listing has ended.
            PendingResult* next = pane.state.nextPage();
            return !next || next->status() != PendingResult::Waiting;
        };
        // The second call in each round comes while the page asked for by the first may still be
        // on its way, and rounds after the listing's end ask again. Neither may cause a request,
        // which the comparison of all targets below would show.
        for (int i = 0; i < 10; ++i) {
            pane.state.fetchNextPage();
            pane.state.fetchNextPage();
            QVERIFY(QTest::qWaitFor(settled, 10000));
        }
        QStringList shown;
        for (const Wallpaper& wallpaper : pane.state.wallpaperList()->wallpapers())
            shown << wallpaper.title();
        QCOMPARE(shown, markup.titles);
        QStringList requested;
        for (const std::string& target : server.targets())
            requested << QString::fromStdString(target);
        QCOMPARE(requested, QStringList{"/1/"} + markup.asked);
        // A markup that names a failure must stop at a failed page, and the listing then does not
        // count as ended.
        if (markup.failure.isEmpty()) {
            QVERIFY(pane.state.listingEnded());
        } else {
            QCOMPARE(pane.state.nextPage()->status(), PendingResult::Failed);
            QCOMPARE(pane.state.nextPage()->failureText(), markup.failure);
            QVERIFY(!pane.state.listingEnded());
        }
    }

    // A failed page n+1 leaves pages 1..n as they are; only "Try again"
    // asks for it once more.
    void failedPageIsAskedForAgainOnlyByTryAgain()
    {
        const std::string numbers = "<a href='/page/2/'>2</a><a href='/page/3/'>3</a>";
        server_->serveHtml("/1/", listing + numbers);
        server_->serveHtml("/page/2/", "busy", 503);
        Pane pane;
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        // Made after page 1 is shown, so that its own rows are not counted.
        QSignalSpy rows(pane.state.wallpaperList(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(pane.state.wallpaperList(), &QAbstractItemModel::modelReset);
        pane.state.fetchNextPage();
        QTRY_COMPARE(pane.state.nextPage()->status(), PendingResult::Failed);
        // A new fetch would show as Waiting right after this call, so the status is compared
        // without waiting. The count of 2 requests below, the failed one and the retry, confirms
        // it.
        pane.state.fetchNextPage();
        QCOMPARE(pane.state.nextPage()->status(), PendingResult::Failed);
        QCOMPARE(pane.state.wallpaperList()->count(), 1);

        server_->serveHtml("/page/2/", "<a href='/two/'><img src='/2.jpg'>Two</a>" + numbers);
        pane.state.retryNextPage();
        QTRY_COMPARE(pane.state.nextPage()->status(), PendingResult::Done);
        QCOMPARE(pane.state.wallpaperList()->count(), 2);
        QCOMPARE(pane.state.wallpaperList()->wallpapers().last().title(), QString("Two"));
        const std::vector<std::string> targets = server_->targets();
        QCOMPARE(int(std::count(targets.begin(), targets.end(), "/page/2/")), 2);
        // Appended only: the rows shown before stay in place.
        QCOMPARE(rows.count(), 1);
        // Argument 1 of rowsInserted is the first new row: row 1, directly after page 1's single
        // row 0.
        QCOMPARE(rows.first().at(1).toInt(), 1);
        QCOMPARE(reset.count(), 0);
    }

    // Each page's end is told once, when the grid first shows its last card,
    // whether the next page came before or after; a new listing starts over.
    void aPagesEndInSightIsToldOnce()
    {
        const std::string numbers = "<a href='/page/2/'>2</a>";
        // Page 1 fills rows 0 and 1 and page 2 fills row 2, so the last cards of the pages are at
        // 1 and 2.
        server_->serveHtml("/1/", listing + "<a href='/two/'><img src='/2.jpg'>Two</a>" + numbers);
        server_->serveHtml("/page/2/", "<a href='/three/'><img src='/3.jpg'>Three</a>");
        const PageEndMessages messages;
        Pane pane;
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        pane.state.noteCardsInSight(0);
        pane.state.fetchNextPage();
        QTRY_COMPARE(pane.state.nextPage()->status(), PendingResult::Done);
        QCOMPARE(messages.texts(), QStringList());
        // The first 1 tells the end of page 1 and the first 2 that of page 2; the repeats and the
        // step back to 0 tell nothing.
        for (const int lastIndex : {1, 1, 0, 2, 2})
            pane.state.noteCardsInSight(lastIndex);
        QCOMPARE(messages.texts(), (QStringList{"End of page 1 in sight", "End of page 2 in sight"}));

        messages.texts().clear();
        pane.home.selectCategory(category("sea"));
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        // The new listing has a single card at row 0. An index beyond it still reaches its end,
        // and the page number starts at 1 again.
        pane.state.noteCardsInSight(4); // past every page at once
        QCOMPARE(messages.texts(), QStringList{"End of page 1 in sight"});
    }

    // A new category, a search or "Try again" of page 1 abandons the page
    // being fetched: its transfer is stopped, and its records never shown.
    void anotherListingAbandonsThePageBeingFetched_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("new category") << "select";
        QTest::newRow("search") << "submit";
        QTest::newRow("try again of page 1") << "retry";
    }

    void anotherListingAbandonsThePageBeingFetched()
    {
        QFETCH(QString, step);
        test::HostileServer site;
        std::atomic<int> closedByTheApp = 0;
        const std::string firstPage = listing + "<a rel='next' href='/page/2/'>Next</a>";
        site.serve("/1/", firstPage);
        site.serve("/tag:sea/1/", "<a href='/sea/'><img src='/s.jpg'>Sea</a>");
        site.serve("/", "<a href='/cat/'><img src='/c.jpg'>Cat</a>");
        site.handle("/page/2/", [&closedByTheApp](const test::RawRequest&, test::RawConnection& connection) {
            connection.stall();
            ++closedByTheApp;
        });
        overrideSiteBaseUrl(site.origin());
        Pane pane;
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        pane.state.fetchNextPage();
        // Waits for "/1/" and "/page/2/" to arrive, so that page 2 is really being transferred
        // when it is abandoned.
        QTRY_COMPARE(site.requests().size(), size_t(2));
        QPointer<PendingResult> abandoned = pane.state.nextPage();
        QSignalSpy abandonedChanged(abandoned.data(), &PendingResult::changed);
        if (step == "select")
            pane.home.selectCategory(category("sea"));
        else if (step == "submit")
            pane.state.submitSearch("cats");
        else
            pane.state.retry();
        // The page is dropped within the call itself, before the event loop runs again.
        QVERIFY(!pane.state.nextPage());
        QTRY_COMPARE(closedByTheApp.load(), 1);
        QTRY_COMPARE(runningOwnedThreads(), 0);
        QTRY_COMPARE(pane.state.wallpapers()->status(), PendingResult::Done);
        QCOMPARE(abandonedChanged.count(), 0);
        QVERIFY(!pane.state.nextPage());
        // Every listing here has one entry, so a second row could only come from another listing.
        QCOMPARE(pane.state.wallpaperList()->count(), 1);
        const QString expected = step == "select" ? "Sea" : step == "submit" ? "Cat" : "Onesea";
        QCOMPARE(pane.state.wallpaperList()->wallpapers().first().title(), expected);
    }

    void columnsFromTheWindowWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // The count stays between 2 and 5 over these widths: 400 gives 2 like 700, and 1920 gives
        // 5 like 1600.
        QTest::newRow("700") << 700.0 << 2;
        QTest::newRow("1000") << 1000.0 << 3;
        QTest::newRow("1280") << 1280.0 << 4;
        QTest::newRow("1600") << 1600.0 << 5;
        QTest::newRow("1920") << 1920.0 << 5;
        QTest::newRow("400") << 400.0 << 2;
    }

    void columnsFromTheWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(WallpapersPaneState::columnsFor(width), columns);
    }
};

// Runs under QCoreApplication, without a display, yet with the event loop the waits need. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(WallpapersPaneStateTest)
#include "tst_wallpapers_pane_state.moc"
