// A listing followed page by page: which page comes next, which records are
// new, and when the listing has ended.

#include "site/listing_pages.h"
#include "site/site_address.h"

#include <QTest>

using namespace tideglass;

namespace {

// A page given as "records>next": records are page paths separated by ",",
// next is the address it names ("" for none).
ListingPage pageOf(const QString& text)
{
    const QString records = text.section('>', 0, 0);
    const QString next = text.section('>', 1);
    ListingPage page;
    for (const QString& path : records.split(',', Qt::SkipEmptyParts))
        page.wallpapers.append(Wallpaper(path.toUpper(), "https://walls.example/" + path + "/", "", {}));
    if (!next.isEmpty())
        page.nextAddress = "https://walls.example" + next;
    return page;
}

} // namespace

class ListingPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { overrideSiteBaseUrl(QStringLiteral("https://walls.example")); }

    void firstPagesAreTheReadsOfToday()
    {
        const PageRequest listing = firstListingPage(std::nullopt);
        QCOMPARE(listing.address, QString("https://walls.example/1/"));
        QCOMPARE(listing.number, 1);
        QCOMPARE(listing.failureMessage, QString("Failed to load wallpapers"));
        QCOMPARE(firstListingPage(QString("sea")).address, QString("https://walls.example/tag:sea/1/"));
        const PageRequest search = firstSearchPage("night city");
        QCOMPARE(search.address, QString("https://walls.example/?s=night+city"));
        QCOMPARE(search.filter, EntryFilter::Search);
        QCOMPARE(search.failureMessage, QString("Search failed"));
    }

    // Each page is taken in turn while the listing has not ended; the
    // records shown and the pages asked for are what the user would see.
    void pagesTakenInTurn_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("asked"); // the addresses of pages 2, 3, ...
        QTest::newRow("one page") << QStringList{"a,b>"} << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("three pages") << QStringList{"a,b>/page/2/", "c>/page/3/", "d>"}
                                     << QStringList{"a", "b", "c", "d"} << QStringList{"/page/2/", "/page/3/"};
        QTest::newRow("a page repeats the last record of the one before")
            << QStringList{"a,b>/page/2/", "b,c>"} << QStringList{"a", "b", "c"} << QStringList{"/page/2/"};
        QTest::newRow("repeated within a page, the first kept")
            << QStringList{"a,b,a>"} << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("next link back to page 1 ends it")
            << QStringList{"a>/1/", "never>"} << QStringList{"a"} << QStringList{};
        QTest::newRow("loop of next links ends it")
            << QStringList{"a>/page/2/", "b>/page/3/", "c>/page/2/", "never>"} << QStringList{"a", "b", "c"}
            << QStringList{"/page/2/", "/page/3/"};
        QTest::newRow("loop through other addresses ends at a page of old records")
            << QStringList{"a>/page/2/", "b>/page/1/", "a,b>/page/2/?again", "never>"} << QStringList{"a", "b"}
            << QStringList{"/page/2/", "/page/1/"};
        QTest::newRow("an empty page n+1 ends it")
            << QStringList{"a>/page/2/", ">/page/3/", "never>"} << QStringList{"a"} << QStringList{"/page/2/"};
        QTest::newRow("an empty first page ends it") << QStringList{">/page/2/"} << QStringList{} << QStringList{};
    }

    void pagesTakenInTurn()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, records);
        QFETCH(QStringList, asked);
        ListingPages listing(firstListingPage(std::nullopt));
        QStringList shown;
        QStringList requested;
        for (const QString& page : pages) {
            if (!listing.next())
                break;
            if (listing.next()->number > 1)
                requested << listing.next()->address.mid(QString("https://walls.example").size());
            for (const Wallpaper& wallpaper : listing.take(pageOf(page)))
                shown << wallpaper.title().toLower();
        }
        QCOMPARE(shown, records);
        QCOMPARE(requested, asked);
        QVERIFY(!listing.next());
    }

    // A later page is read like the first: the same filter and failure text,
    // its number one more.
    void laterPagesKeepHowTheyAreRead()
    {
        ListingPages search(firstSearchPage("cats"));
        search.take(pageOf("a>/?s=cats&page=2"));
        QVERIFY(search.next());
        QCOMPARE(search.next()->address, QString("https://walls.example/?s=cats&page=2"));
        QCOMPARE(search.next()->number, 2);
        QCOMPARE(search.next()->filter, EntryFilter::Search);
        QCOMPARE(search.next()->failureMessage, QString("Search failed"));
    }
};

QTEST_GUILESS_MAIN(ListingPagesTest)
#include "tst_listing_pages.moc"
