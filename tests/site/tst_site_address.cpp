/*
 * Checks how site addresses are built, escaped and parsed, against a base URL that is fixed once
 * for the whole run. Values are joined to that base as text, and the encoding tests then pass the
 * result through the strict parser and compare the encoded bytes. Two escaping rules are kept
 * apart: search text is form-encoded, while links taken from pages are repaired the way browsers
 * do it. The last test checks the text carried by a parse failure. A slot ending in _data fills
 * the table for the slot of the same name, which runs once per row.
 */
#include "core/failure.h"
#include "site/site_address.h"

#include <QTest>

using namespace tideglass;

class SiteAddressTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the first test, and the expected walls.example addresses rely
    // on it. The base has no slash at its end, so a path must bring its own.
    void initTestCase() { overrideSiteBaseUrl(QStringLiteral("https://walls.example")); }

    void absoluteSiteUrl_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("site path") << "/previews/a.png"
                                   << "https://walls.example/previews/a.png";
        QTest::newRow("other host") << "https://cdn.example/a.png"
                                    << "https://cdn.example/a.png";
        QTest::newRow("plain http") << "http://cdn.example/a.png"
                                    << "http://cdn.example/a.png";
        // Base and value are joined as plain text, so without a leading slash the file name runs
        // into the host.
        QTest::newRow("bare file name") << "a.png"
                                        << "https://walls.examplea.png";
        QTest::newRow("protocol-relative is not resolved") << "//cdn.example/a.png"
                                                           << "https://walls.example//cdn.example/a.png";
        QTest::newRow("dot segments stay") << "/x/../a.png"
                                           << "https://walls.example/x/../a.png";
        // The scheme check is case-sensitive, so this value is treated as a site path and gets the
        // base in front.
        QTest::newRow("HTTP upper case is not a scheme here") << "HTTP://cdn/a.png"
                                                              << "https://walls.exampleHTTP://cdn/a.png";
    }

    void absoluteSiteUrl()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The qualification is needed: inside the class the bare name finds this test slot, which
        // hides the function under test.
        QCOMPARE(tideglass::absoluteSiteUrl(value), expected);
    }

    void listingAddresses()
    {
        QCOMPARE(homePageAddress(), QStringLiteral("https://walls.example"));
        QCOMPARE(listingAddress(std::nullopt), QStringLiteral("https://walls.example/1/"));
        QCOMPARE(listingAddress(QStringLiteral("space")), QStringLiteral("https://walls.example/tag:space/1/"));
        // A null QString still fills the optional, so this is a tag with an empty slug, not the
        // untagged listing that nullopt gives.
        QCOMPARE(listingAddress(QString()), QStringLiteral("https://walls.example/tag:/1/"));
        // A slug the site wrote with escapes is sent as it is, not escaped twice.
        const QString escaped = listingAddress(QStringLiteral("caf%C3%A9"));
        QCOMPARE(escaped, QStringLiteral("https://walls.example/tag:caf%C3%A9/1/"));
        QCOMPARE(parseAddress(escaped).toEncoded(), QByteArray("https://walls.example/tag:caf%C3%A9/1/"));
    }

    void searchQueryEncoding_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("spaces") << "night city rain" << QByteArray("https://walls.example/?s=night+city+rain");
        QTest::newRow("unreserved") << "a-b.c_d~e" << QByteArray("https://walls.example/?s=a-b.c_d~e");
        // A typed plus must become %2B, because a bare plus in the sent query already stands for a
        // space.
        QTest::newRow("reserved") << "a+b&c=d/e?#" << QByteArray("https://walls.example/?s=a%2Bb%26c%3Dd%2Fe%3F%23");
        QTest::newRow("sub-delimiters") << "!'()*" << QByteArray("https://walls.example/?s=%21%27%28%29%2A");
        QTest::newRow("utf-8") << QString::fromUtf8("café 東京")
                               << QByteArray("https://walls.example/?s=caf%C3%A9+%E6%9D%B1%E4%BA%AC");
    }

    void searchQueryEncoding()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, sent);
        QCOMPARE(parseAddress(searchAddress(query)).toEncoded(), sent);
    }

    void linkAddressesAreEscapedAsBrowsersDo_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("space") << "/dl/Night City 4K.mp4"
                               << QByteArray("https://walls.example/dl/Night%20City%204K.mp4");
        QTest::newRow("quotes, angle brackets, braces, backquote")
            << "/dl/\"a\"<b>{c}`d`" << QByteArray("https://walls.example/dl/%22a%22%3Cb%3E%7Bc%7D%60d%60");
        QTest::newRow("pipe and caret") << "/p/a|b^c.png" << QByteArray("https://walls.example/p/a%7Cb%5Ec.png");
        QTest::newRow("non-ASCII") << QString::fromUtf8("/p/café 東京.jpg")
                                   << QByteArray("https://walls.example/p/caf%C3%A9%20%E6%9D%B1%E4%BA%AC.jpg");
        QTest::newRow("escapes already there stay")
            << "/dl/a%20b%2Fc" << QByteArray("https://walls.example/dl/a%20b%2Fc");
        QTest::newRow("reserved characters stay")
            << "/tag:a/b;c=d/?q=1&r=$x,y#top" << QByteArray("https://walls.example/tag:a/b;c=d/?q=1&r=$x,y#top");
        // The first hash starts the fragment; the second belongs to it and becomes %23. The space
        // turns into %20 here, not into the plus used for search text.
        QTest::newRow("space in the query, hash in the fragment")
            << "/?s=a b#x#y" << QByteArray("https://walls.example/?s=a%20b#x%23y");
        QTest::newRow("ends trimmed, tabs and line breaks dropped")
            << " \t/dl/a\n\tb.mp4\r\n " << QByteArray("https://walls.example/dl/ab.mp4");
        QTest::newRow("backslash in the path") << "/dl\\a.mp4" << QByteArray("https://walls.example/dl/a.mp4");
        QTest::newRow("absolute address, origin untouched")
            << "https://cdn.example:8443/p/a b.png?x=<1>"
            << QByteArray("https://cdn.example:8443/p/a%20b.png?x=%3C1%3E");
    }

    // Addresses of links and images on the site's pages: whatever a browser
    // would request passes the strict parse, as the same request.
    void linkAddressesAreEscapedAsBrowsersDo()
    {
        QFETCH(QString, href);
        QFETCH(QByteArray, sent);
        // Escaping comes first, so the value is already trimmed when its start decides whether the
        // base is added.
        QCOMPARE(parseAddress(tideglass::absoluteSiteUrl(escapedAsBrowsersDo(href))).toEncoded(), sent);
    }

    void invalidAddressFailsWithTheParsersText()
    {
        // The slug goes into the address unescaped, so its space reaches the strict parser. QFAIL
        // leaves the function, so the test passes through the catch block alone.
        try {
            parseAddress(listingAddress(QStringLiteral("two words")));
            QFAIL("an address with a space parsed");
        } catch (const PlatformError& error) {
            QVERIFY(!error.displayText().isEmpty());
            QVERIFY(!error.displayText().startsWith(QLatin1String("Exception: ")));
        }
    }
};

// Runs the tests with a QCoreApplication, without a display. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SiteAddressTest)
#include "tst_site_address.moc"
