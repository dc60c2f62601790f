// The catalogue reads against a real HTTP server on 127.0.0.1.

#include "fixture_server.h"
#include "hostile_server.h"
#include "repository/clipvale_repository.h"
#include "run_task.h"
#include "site/site_address.h"

#include <QRegularExpression>
#include <QTest>

using namespace tideglass;
using test::FixtureServer;
using test::runToEnd;

namespace {

// Two tag links and no image: two categories, and nothing that counts as a wallpaper.
const std::string homePage = "<a href='/tag:sea/'>Sea</a><a href='/tag:city/'>City</a>";
// One linked image, hence one wallpaper. The link named 2 has no image and is not counted; it is
// what leads to the following page.
const std::string listingPage = "<a href='/neon/'><img src='/p/neon.png'>Neon<span>City</span></a>"
                                "<a href='/page/2/'>2</a>";

enum class Read { Categories, Listing, TagListing, Search };

// Reduces the four reads to one result type, so that data rows can choose between them. A read
// that fails yields no count; its text comes out of runToEnd() as failureText().
Task<int> readCount(Read read)
{
    // Held in the coroutine's frame, so it outlives the suspension at co_await.
    const ClipvaleRepository repository;
    switch (read) {
    case Read::Categories: {
        const auto records = co_await repository.fetchMainCategories();
        co_return int(records.size());
    }
    case Read::Listing: {
        const auto records = co_await repository.fetchWallpapers();
        co_return int(records.size());
    }
    case Read::TagListing: {
        const auto records = co_await repository.fetchWallpapers(QStringLiteral("city"));
        co_return int(records.size());
    }
    case Read::Search: {
        // The outer blanks are there to be trimmed and the inner one to be encoded: the request
        // becomes /?s=neon+city.
        const auto records = co_await repository.fetchSearchWallpapers(QStringLiteral(" neon city "));
        co_return int(records.size());
    }
    }
    // Reached only for a value outside the enumeration, as each case returns by itself.
    co_return -1;
}

// The path each read asks for.
std::string pathOf(Read read)
{
    // Paths are given without the query, as the servers match on the path alone. Search therefore
    // shares the root path with the categories, and a page served there has to satisfy both.
    switch (read) {
    case Read::Categories:
        return "/";
    case Read::Listing:
        return "/1/";
    case Read::TagListing:
        return "/tag:city/1/";
    case Read::Search:
        return "/";
    }
    return {};
}

} // namespace

// Lets the type be stored in a QVariant, which test data columns need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(std::string)

class CatalogueReadsTest : public QObject {
    Q_OBJECT

private slots:
    void readsAskForTheirAddresses()
    {
        FixtureServer server;
        // The override holds for the whole process and is not taken back, so each test sets it to
        // its own server before it reads.
        overrideSiteBaseUrl(server.origin());
        // Both fragments are joined because the categories and the search read the same path. Each
        // must pick out its own links: 2 categories, 1 wallpaper.
        server.serveHtml("/", homePage + listingPage);
        server.serveHtml("/1/", listingPage);
        server.serveHtml("/tag:city/1/", listingPage);

        QCOMPARE(*runToEnd(readCount(Read::Categories)).value, 2);
        QCOMPARE(*runToEnd(readCount(Read::Listing)).value, 1);
        QCOMPARE(*runToEnd(readCount(Read::TagListing)).value, 1);
        QCOMPARE(*runToEnd(readCount(Read::Search)).value, 1);
        // Compares the full list, so an extra request, a different order or a wrongly encoded
        // query would show.
        QCOMPARE(server.targets(), (std::vector<std::string>{"/", "/1/", "/tag:city/1/", "/?s=neon+city"}));
    }

    void blankSearchSendsNothing()
    {
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const ClipvaleRepository repository;
        // U+3000 is the ideographic space: trimming has to know Unicode blanks, not just ASCII
        // ones.
        const auto outcome = runToEnd(repository.fetchSearchWallpapers(QStringLiteral(" \t\u3000")));
        // A blank search is an empty success, not a failure.
        QVERIFY(outcome.value->isEmpty());
        QCOMPARE(server.requestCount(), 0);
    }

    void statusOtherThan200FailsWithTheReadsMessage_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // 201 and 204 also mean success in HTTP, yet the reads accept nothing but 200.
        const int statuses[] = {201, 204, 404, 500};
        for (int status : statuses) {
            const QByteArray code = QByteArray::number(status);
            QTest::newRow("categories " + code) << Read::Categories << status << "Exception: Failed to load categories";
            QTest::newRow("listing " + code) << Read::Listing << status << "Exception: Failed to load wallpapers";
            QTest::newRow("search " + code) << Read::Search << status << "Exception: Search failed";
        }
    }

    void statusOtherThan200FailsWithTheReadsMessage()
    {
        QFETCH(Read, read);
        QFETCH(int, status);
        QFETCH(QString, expected);
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        // The body is a good page, so the status alone can be the reason for the failure.
        server.serveHtml(pathOf(read), homePage + listingPage, status);
        QCOMPARE(runToEnd(readCount(read)).failureText(), expected);
    }

    void redirectsUpToFiveAreFollowed_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("5") << 5 << true;
        // The limit lies between this row and the one before: five redirects are followed, and the
        // sixth ends the read.
        QTest::newRow("6") << 6 << false;
    }

    void redirectsUpToFiveAreFollowed()
    {
        QFETCH(int, redirects);
        QFETCH(bool, succeeds);
        FixtureServer server;
        server.serveRedirectChain(homePage);
        overrideSiteBaseUrl(server.origin() + "/redirect/" + QString::number(redirects));
        // The home page is the origin itself, so the chain starts there.
        const auto outcome = runToEnd(readCount(Read::Categories));
        QCOMPARE(!outcome.failed(), succeeds);
        if (succeeds) {
            QCOMPARE(*outcome.value, 2);
        } else {
            // The client's own error, not the read's message.
            QVERIFY(!outcome.failureText().startsWith(QLatin1String("Exception: ")));
            // An empty text would also pass the check above, so it is ruled out separately.
            QVERIFY(!outcome.failureText().isEmpty());
        }
    }

    void invalidUtf8FailsWithTheDecodersError()
    {
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        // A page in a single-byte character set: "Café" in Latin-1.
        test::CannedResponse latin1;
        // In UTF-8 the byte E9 opens a three-byte sequence, but the next byte is the opening
        // bracket of the end tag, so decoding must fail.
        latin1.body = "<a href='/tag:cafe/'>Caf\xE9</a>";
        // The declared character set makes no difference: the body is decoded as UTF-8 all the
        // same.
        latin1.contentType = "text/html; charset=iso-8859-1";
        server.serve("/", latin1);
        QCOMPARE(runToEnd(readCount(Read::Categories)).failureText(),
                 QStringLiteral("Invalid UTF-8 in the response body"));
    }

    void refusedConnectionFailsWithTheClientsError()
    {
        overrideSiteBaseUrl(test::refusingOrigin());
        const QString text = runToEnd(readCount(Read::Listing)).failureText();
        // The port and the elapsed time vary from run to run, so the pattern leaves their digits
        // open and fixes the rest from start to end.
        static const QRegularExpression curlsText(
            QStringLiteral(R"(^Failed to connect to 127\.0\.0\.1 port \d+ after \d+ ms: Couldn't connect to server$)"));
        QVERIFY2(curlsText.match(text).hasMatch(), qPrintable(text));
    }

    void slugThatIsNoUriFailsWithTheParsersError()
    {
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const ClipvaleRepository repository;
        // The blank in the slug makes the address invalid. The read fails before anything is sent,
        // and with the parser's text, not the read's own message.
        const auto outcome = runToEnd(repository.fetchWallpapers(QStringLiteral("two words")));
        QVERIFY(outcome.failed());
        QVERIFY(!outcome.failureText().startsWith(QLatin1String("Exception: ")));
        QCOMPARE(server.requestCount(), 0);
    }

    void deeplyNestedPageFailsWithItsOwnText_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<QByteArray>("nesting");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("gzip");
        QTest::newRow("home page, spans") << Read::Categories << QByteArray("<span>") << 300000 << false;
        QTest::newRow("home page, spans, gzip") << Read::Categories << QByteArray("<span>") << 300000 << true;
        // Three elements per repetition, so this page opens 600000 elements, none of them closed.
        QTest::newRow("listing, table cells") << Read::Listing << QByteArray("<table><tr><td>") << 200000 << false;
        // About 5 MB of tags once unpacked. The limit has to apply to the decoded page, however
        // small the body is on the wire.
        QTest::newRow("search, divs, gzip") << Read::Search << QByteArray("<div>") << 1000000 << true;
    }

    // A nesting that would exhaust the parser's stack or hold it for minutes
    // is refused like any other page the read cannot use.
    void deeplyNestedPageFailsWithItsOwnText()
    {
        QFETCH(Read, read);
        QFETCH(QByteArray, nesting);
        QFETCH(int, depth);
        QFETCH(bool, gzip);
        // Good links come before the nesting, so a read that kept what it had found so far would
        // succeed here; the whole page must be refused.
        const std::string html = homePage + listingPage + nesting.repeated(depth).toStdString();
        const std::string body = gzip ? test::compressed(html, true) : html;
        // The length is that of the body as sent, which for the gzip rows is the compressed size.
        std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "text/html; charset=utf-8"},
                                                                 {"Content-Length", std::to_string(body.size())}};
        if (gzip)
            headers.emplace_back("Content-Encoding", "gzip");
        test::HostileServer server;
        // The handler refers to headers and body by reference. Both are declared before the server
        // and so outlive it.
        server.handle(pathOf(read), [&](const test::RawRequest&, test::RawConnection& connection) {
            connection.send(test::responseHead(200, headers) + body);
        });
        overrideSiteBaseUrl(server.origin());
        QCOMPARE(runToEnd(readCount(read)).failureText(), QStringLiteral("Exception: The page is nested too deeply"));
    }

    // Page n+1 is where page n's link says, and it is read like page n: a
    // failure has the same read's message.
    void laterPagesAreReadLikeTheFirst_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<std::string>("link");
        QTest::addColumn<std::string>("nextTarget");
        QTest::addColumn<QString>("failure");
        // No link is added here: the next page comes from the numbered link already in the
        // listing.
        QTest::newRow("listing, numbered link")
            << Read::Listing << std::string() << std::string("/page/2/") << "Exception: Failed to load wallpapers";
        // Resolved against /tag:city/1/, the relative link gives /tag:city/2/. It must win over
        // the numbered link to /page/2/, which is also in the page.
        QTest::newRow("tag, relative next link")
            << Read::TagListing << std::string("<a rel='next' href='../2/'>›</a>") << std::string("/tag:city/2/")
            << "Exception: Failed to load wallpapers";
        QTest::newRow("search, next link with the query")
            << Read::Search << std::string("<a rel='next' href='/page/2/?s=neon+city'>Next</a>")
            << std::string("/page/2/?s=neon+city") << "Exception: Search failed";
    }

    void laterPagesAreReadLikeTheFirst()
    {
        QFETCH(Read, read);
        QFETCH(std::string, link);
        QFETCH(std::string, nextTarget);
        QFETCH(QString, failure);
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml(pathOf(read), link + listingPage);
        // The fixture is stored under the path, so the query is cut off; with no question mark,
        // find() gives npos and substr() keeps it all. Status 500 makes the second read fail on
        // purpose, which reveals whose message it uses.
        server.serveHtml(nextTarget.substr(0, nextTarget.find('?')), "busy", 500);
        const PageRequest first = read == Read::Search       ? firstSearchPage("neon city")
                                  : read == Read::TagListing ? firstListingPage(QStringLiteral("city"))
                                                             : firstListingPage(std::nullopt);
        const ClipvaleRepository repository;
        const auto firstPage = runToEnd(repository.fetchListingPage(first));
        QVERIFY2(firstPage.value, qPrintable(firstPage.failureText()));
        QCOMPARE(firstPage.value->wallpapers.size(), 1);
        ListingPages pages(first);
        // The next page is known only after the first has been taken in, as its address comes from
        // that page's links.
        pages.take(*firstPage.value);
        QVERIFY(pages.next());
        // The address is absolute by now, and for the search it still carries the query.
        QCOMPARE(pages.next()->address, server.origin() + QString::fromStdString(nextTarget));
        QCOMPARE(runToEnd(repository.fetchListingPage(*pages.next())).failureText(), failure);
        // Confirms that the failure came from the intended second page and not from a repeat of
        // the first.
        QCOMPARE(server.targets().back(), nextTarget);
    }

    void pageWithoutMatchingLinksIsAnEmptySuccess()
    {
        FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<p>nothing</p>");
        // A link without an image is not a wallpaper, so the listing is empty, but the read still
        // succeeds.
        server.serveHtml("/1/", "<a href='/x/'>no image</a>");
        QCOMPARE(*runToEnd(readCount(Read::Categories)).value, 0);
        QCOMPARE(*runToEnd(readCount(Read::Listing)).value, 0);
    }
};

// The reads need an event loop but no windows, so the test runs on a QCoreApplication and needs no
// display.
QTEST_GUILESS_MAIN(CatalogueReadsTest)
#include "tst_catalogue_reads.moc"
