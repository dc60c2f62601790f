/*
 * Feeds small HTML pages to the functions that read categories, wallpaper entries, the next page's
 * address and the download link, and compares what they return. Bodies are wrapped into a full
 * document by page(), parsed as HtmlDocument and handed to the function under test. Wallpaper
 * lists are flattened to one line per entry so that a whole result fits one comparison. The base
 * address is set once before the tests, and the expected absolute addresses depend on it.
 */
#include "core/failure.h"
#include "site/page_records.h"
#include "site/site_address.h"

#include <QTest>

using namespace tideglass;

// Qt Test stores table values as QVariant, so the enum has to be a known meta type before it can
// be a column and be fetched.
Q_DECLARE_METATYPE(tideglass::EntryFilter)

namespace {

// Converts to UTF-8 because the parser takes bytes; accented text in a body therefore arrives as
// it would in a UTF-8 page.
HtmlDocument page(const QString& body)
{
    return HtmlDocument(("<!doctype html><html><body>" + body + "</body></html>").toUtf8());
}

// "title | pageUrl | thumbnailUrl | tag,tag" for compact expectations.
QStringList summaries(const QList<Wallpaper>& wallpapers)
{
    QStringList lines;
    for (const Wallpaper& w : wallpapers)
        lines << w.title() + " | " + w.pageUrl() + " | " + w.thumbnailUrl() + " | " + w.tags().join(',');
    return lines;
}

} // namespace

// Most slots come as a _data table plus a test of the same name, which runs once per row. A new
// case usually needs just a new row.
class PageRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Relative links are completed with this base, and links to other hosts are told apart from
    // the site's own by it.
    void initTestCase() { overrideSiteBaseUrl(QStringLiteral("https://walls.example")); }

    // One page holds all the cases, so the expected list also proves which links were dropped.
    // Names are trimmed, and the slug is what follows "/tag:" with the slashes taken out, so
    // "space/2/" becomes "space2".
    void categoriesOnePerSlugSortedByName()
    {
        const QList<Category> categories =
            categoriesFromHomePage(page("<nav><a href='/tag:beach/'>Beaches</a>"
                                        "<a href='/tag:aurora/'> aurora\n</a>"
                                        "<a href='/tag:beach/'>Beach again</a>" // same slug: the first link named it
                                        "<a href='/tag:city/'>   </a>"          // blank: dropped before its slug counts
                                        "<a href='/tag:city/'>City</a>"
                                        "<a href='/tag:'>Nothing</a>"       // empty slug
                                        "<a href='/tag:space/2/'>Space</a>" // further path runs together
                                        "<a href='/tags/x/'>Not a tag</a>"
                                        "<a href='https://walls.example/tag:abs/'>Absolute</a>"
                                        "<a href='/tag:Beach/'>upper</a></nav>")); // slugs compare with case
        QStringList seen;
        for (const Category& c : categories)
            seen << c.name() + "=" + c.slug();
        // "beach" and "Beach" are two slugs and give two categories. "aurora" comes before
        // "Beaches" because the sort ignores case.
        QCOMPARE(seen, (QStringList{"aurora=aurora", "Beaches=beach", "City=city", "Space=space2", "upper=Beach"}));
    }

    void categoriesSortWithoutRegardToCase()
    {
        // The order of the links differs from the sorted order, so returning them as found would
        // fail.
        const QList<Category> categories = categoriesFromHomePage(
            page("<a href='/tag:b/'>beach</a><a href='/tag:z/'>Zen</a><a href='/tag:a/'>Abstract</a>"
                 "<a href='/tag:e/'>\xC3\x89t\xC3\xA9</a><a href='/tag:c/'>cars</a>"));
        QStringList names;
        for (const Category& c : categories)
            names << c.name();
        // Lower-cased code units: "é" (U+00E9) sorts after every ASCII letter.
        QCOMPARE(names, (QStringList{"Abstract", "beach", "cars", "Zen", QString::fromUtf8("\xC3\x89t\xC3\xA9")}));
    }

    void emptyHomePageGivesNoCategories() { QVERIFY(categoriesFromHomePage(page("<p>Nothing here</p>")).isEmpty()); }

    void wallpaperEntries_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<EntryFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        const auto listing = EntryFilter::Listing;
        const auto search = EntryFilter::Search;

        // The title is all the text of the link, trimmed at its ends, while the tags come from the
        // span elements alone. "Neon" is in a b element and so appears in the title but is no tag.
        QTest::newRow("caption and labels")
            << "<a href='/neon/'><img src='/p/neon.png'><b> Neon </b><span>City</span> <span>Night</span></a>"
            << listing
            << QStringList{
                   "Neon City Night | https://walls.example/neon/ | https://walls.example/p/neon.png | City,Night"};
        QTest::newRow("no image") << "<a href='/neon/'>Neon</a>" << listing << QStringList{};
        QTest::newRow("image without src or data-src")
            << "<a href='/neon/'><img alt='x'>Neon</a>" << listing << QStringList{};
        // A src attribute that is present decides even when empty. The image then has no address,
        // and the link is dropped as if it had no image.
        QTest::newRow("empty src wins over data-src")
            << "<a href='/neon/'><img src='' data-src='/p/n.png'>Neon</a>" << listing << QStringList{};
        // Pages that load images late put the address in data-src, which is used when src is
        // absent.
        QTest::newRow("lazy data-src") << "<a href='/neon/'><img data-src='/p/n.png'>Neon</a>" << listing
                                       << QStringList{
                                              "Neon | https://walls.example/neon/ | https://walls.example/p/n.png | "};
        // The second image has a proper src, yet the first one's data-src is taken: the choice of
        // image comes before the choice of attribute.
        QTest::newRow("only the first image counts")
            << "<a href='/neon/'><img data-src='/p/a.png'><img src='/p/b.png'>Neon</a>" << listing
            << QStringList{"Neon | https://walls.example/neon/ | https://walls.example/p/a.png | "};
        QTest::newRow("absolute image stays")
            << "<a href='/neon/'><img src='https://cdn.example/n.png'>Neon</a>" << listing
            << QStringList{"Neon | https://walls.example/neon/ | https://cdn.example/n.png | "};
        QTest::newRow("bare image name") << "<a href='/neon/'><img src='n.png'>Neon</a>" << listing
                                         << QStringList{
                                                "Neon | https://walls.example/neon/ | https://walls.examplen.png | "};
        // With neither text nor a title attribute, the fixed word "Wallpaper" stands in.
        QTest::newRow("no text, no title attribute")
            << "<a href='/neon/'><img src='/n.png'></a>" << listing
            << QStringList{"Wallpaper | https://walls.example/neon/ | https://walls.example/n.png | "};
        // The link's text is a single space, which trims to nothing, so the title attribute is
        // used. It isn't trimmed itself: the two spaces stay, and the separator adds the third.
        QTest::newRow("no text, title attribute kept as is")
            << "<a href='/neon/' title='  '><img src='/n.png'> </a>" << listing
            << QStringList{"   | https://walls.example/neon/ | https://walls.example/n.png | "};
        // The title joins the raw span texts " a ", " ", "b" and "a" into " a  ba" and trims the
        // ends, which keeps the inner double space. The tags are trimmed one by one, and the
        // second "a" is dropped as a repeat.
        QTest::newRow("labels: trimmed, no empties, first place kept")
            << "<a href='/neon/'><img src='/n.png'><span> a </span><span> </span><span>b</span><span>a</span></a>"
            << listing << QStringList{"a  ba | https://walls.example/neon/ | https://walls.example/n.png | a,b"};
        QTest::newRow("labels compare with case")
            << "<a href='/n/'><img src='/n.png'><span>Sky</span><span>sky</span></a>" << listing
            << QStringList{"Skysky | https://walls.example/n/ | https://walls.example/n.png | Sky,sky"};
        // Each of the three links has an image and text, so it is the address alone that excludes
        // it.
        QTest::newRow("tag, page and foreign links skipped")
            << "<a href='/tag:x/'><img src='/a.png'>T</a><a href='/page/2/'><img src='/b.png'>P</a><a href='https://other.example/'><img src='/c.png'>O</a>"
            << listing << QStringList{};
        QTest::newRow("search page links kept in a listing")
            << "<a href='/?s=x&page=2'><img src='/a.png'>More</a>" << listing
            << QStringList{"More | https://walls.example/?s=x&page=2 | https://walls.example/a.png | "};
        // The same link that a listing keeps is left out here, because in search results it leads
        // to more results and not to a wallpaper. This is what the filter argument changes.
        QTest::newRow("search page links skipped in a search")
            << "<a href='/?s=x&page=2'><img src='/a.png'>More</a><a href='/x/'><img src='/x.png'>X</a>" << search
            << QStringList{"X | https://walls.example/x/ | https://walls.example/x.png | "};
        // Repeats are not removed at this stage, unlike categories, which are reduced to one per
        // slug.
        QTest::newRow("two links to one page, two entries")
            << "<a href='/x/'><img src='/x.png'>X</a><a href='/x/'><img src='/x.png'>X</a>" << listing
            << QStringList{"X | https://walls.example/x/ | https://walls.example/x.png | ",
                           "X | https://walls.example/x/ | https://walls.example/x.png | "};
        // The parser decodes &amp; in attributes as well as in text, so the addresses carry a
        // plain "&".
        QTest::newRow("character references decoded")
            << "<a href='/a&amp;b/'><img src='/p.png?a=1&amp;b=2'>Rock &amp; Roll</a>" << listing
            << QStringList{"Rock & Roll | https://walls.example/a&b/ | https://walls.example/p.png?a=1&b=2 | "};
    }

    void wallpaperEntries()
    {
        QFETCH(QString, body);
        QFETCH(EntryFilter, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(summaries(wallpapersFromPage(page(body), filter)), expected);
    }

    // Where page n+1 is: named by the page itself, never guessed.
    void nextPageAddress_data()
    {
        QTest::addColumn<QString>("pageAddress");
        // The number of the page being read; the link looked for is the one whose text is this
        // number plus one.
        QTest::addColumn<int>("pageNumber");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected"); // "" for none
        const QString first = "https://walls.example/1/";
        // The spaces around the 2 check that link text is trimmed before it is compared with the
        // number.
        const QString numbers = "<nav><a href='/page/1/'>1</a><a href='/page/2/'> 2 </a><a href='/page/3/'>3</a></nav>";

        QTest::newRow("numbered link") << first << 1 << numbers << "https://walls.example/page/2/";
        // The same links as in the row above give page 3 here, because the wanted number follows
        // from pageNumber.
        QTest::newRow("numbered link of a later page")
            << "https://walls.example/page/2/" << 2 << numbers << "https://walls.example/page/3/";
        // No link reads 4, so there is no next page, even though links to earlier pages exist.
        QTest::newRow("past the last number") << "https://walls.example/page/3/" << 3 << numbers << "";
        // rel holds a list of words separated by spaces, so "next" has to be found beside
        // "nofollow". The link sits last in the body and still wins over the numbered one.
        QTest::newRow("rel=next wins over the number")
            << first << 1 << numbers + "<a rel='nofollow next' href='/later/'>Next</a>"
            << "https://walls.example/later/";
        // A rel=next link with no address is passed over instead of ending the search.
        QTest::newRow("rel=next without href: the number")
            << first << 1 << "<a rel='next'>Next</a>" + numbers << "https://walls.example/page/2/";
        QTest::newRow("first rel=next of two")
            << first << 1 << "<a rel=next href='/a/'>a</a><a rel=next href='/b/'>b</a>"
            << "https://walls.example/a/";
        QTest::newRow("rel=prev is not next") << first << 1 << "<a rel='prev' href='/page/0/'>Prev</a>"
                                              << "";
        // Here the text is exactly the wanted number, but the link contains an image, which marks
        // it as a wallpaper entry.
        QTest::newRow("a wallpaper titled 2 is not pagination")
            << first << 1 << "<a href='/two/'><img src='/2.png'>2</a>"
            << "";
        // Tag pages are skipped as wallpaper entries, but a numbered link to one does count as
        // pagination.
        QTest::newRow("text-only tag page link")
            << "https://walls.example/tag:sea/1/" << 1 << "<a href='/tag:sea/2/'>2</a>"
            << "https://walls.example/tag:sea/2/";
        // Resolved against the page's own address and not the site's base: "../2/" leaves the
        // folder "1/" and enters "2/".
        QTest::newRow("relative to the page's address")
            << "https://walls.example/tag:sea/1/" << 1 << "<a rel=next href='../2/'>Next</a>"
            << "https://walls.example/tag:sea/2/";
        // The page's address ends in a slash, so "more" is added after "1/" and replaces nothing.
        QTest::newRow("relative without a slash") << "https://walls.example/tag:sea/1/" << 1 << "<a href='more'>2</a>"
                                                  << "https://walls.example/tag:sea/1/more";
        // An address on another host is returned as it is; this function doesn't restrict hosts.
        QTest::newRow("absolute stays") << first << 1 << "<a rel=next href='https://cdn.example/p/2/'>Next</a>"
                                        << "https://cdn.example/p/2/";
        QTest::newRow("search with its query")
            << "https://walls.example/?s=night+city" << 1 << "<a rel=next href='/page/2/?s=night+city'>Next</a>"
            << "https://walls.example/page/2/?s=night+city";
        // A link that is just a query replaces the page's query and keeps its path. The existing
        // %C3%A9 is not escaped a second time, and &amp; has become "&".
        QTest::newRow("search with a query of its own only")
            << "https://walls.example/?s=caf%C3%A9" << 1 << "<a href='?s=caf%C3%A9&amp;page=2'>2</a>"
            << "https://walls.example/?s=caf%C3%A9&page=2";
        // "é" becomes its two UTF-8 bytes, %C3%A9, and a space in the link becomes %20, not the
        // "+" seen in search addresses.
        QTest::newRow("space and accent escaped as browsers do")
            << first << 1 << "<a rel=next href='/page/2/?s=café au lait'>Next</a>"
            << "https://walls.example/page/2/?s=caf%C3%A9%20au%20lait";
        QTest::newRow("none") << first << 1 << "<a href='/about/'>About</a>"
                              << "";
    }

    void nextPageAddress()
    {
        QFETCH(QString, pageAddress);
        QFETCH(int, pageNumber);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // The function returns an optional; value_or turns "no next page" into the empty string
        // the table uses for none.
        QCOMPARE(tideglass::nextPageAddress(page(body), pageAddress, pageNumber).value_or(QString()), expected);
    }

    void downloadLinkChoice_data()
    {
        QTest::addColumn<QString>("links");
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<QString>("expected");
        const QString hdFirst = "<a href='/dl/a-hd.mp4'>Download HD</a><a href='/dl/a-4k.mp4'>Download 4K</a>";
        // "4k" is in lower case and inside a span, so a match has to ignore case and read nested
        // text.
        const QString uhdFirst = "<a href='/dl/a-4k.mp4'><span>4k</span> UHD</a><a href='/dl/a-hd.mp4'>hd 1080p</a>";
        // The wanted quality is chosen by the link's label, so the order on the page doesn't
        // matter when just one label matches.
        QTest::newRow("4K, HD listed first") << hdFirst << true << "/dl/a-4k.mp4";
        QTest::newRow("HD, HD listed first") << hdFirst << false << "/dl/a-hd.mp4";
        QTest::newRow("4K, 4K listed first, nested text") << uhdFirst << true << "/dl/a-4k.mp4";
        // "UHD" holds h and d side by side: it counts as HD and comes first.
        QTest::newRow("HD, ultra-HD label first") << uhdFirst << false << "/dl/a-4k.mp4";
        // When no label names the wanted quality, the first download link is returned instead of
        // failing.
        QTest::newRow("4K wanted, none named: the first")
            << "<a href='/dl/1.mp4'>Small</a><a href='/dl/2.mp4'>Large</a>" << true << "/dl/1.mp4";
        // "4K gallery" names the wanted quality but its address doesn't start with /dl/, so it is
        // no candidate. The single HD link is then the fallback for a 4K request.
        QTest::newRow("other links ignored")
            << "<a href='/4k/'>4K gallery</a><a href='/dl/x.mp4'>HD</a>" << true << "/dl/x.mp4";
    }

    void downloadLinkChoice()
    {
        QFETCH(QString, links);
        QFETCH(bool, is4k);
        QFETCH(QString, expected);
        // The href comes back as written in the page; the site's base address isn't added here.
        QCOMPARE(downloadLinkHref(page(links), is4k), expected);
    }

    void noDownloadLinkIsAFailure()
    {
        try {
            // "/download/" is not "/dl/", so the page has no candidate at all, and the fallback to
            // the first link has nothing to return.
            downloadLinkHref(page("<a href='/download/x.mp4'>HD</a>"), false);
            QFAIL("no failure");
        } catch (const AppException& failure) {
            // displayText puts "Exception: " before the message, so the expected text includes it.
            QCOMPARE(failure.displayText(), QStringLiteral("Exception: No download link found"));
        }
    }
};

QTEST_GUILESS_MAIN(PageRecordsTest)
#include "tst_page_records.moc"
