// The catalogue address the user chooses: which texts are origins, where the
// choice is kept, and which address is in force.

#include "site/catalogue_address.h"
#include "site/site_address.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tideglass;

// The tests act on state of the whole process: the address in the settings and the one in force.
// They stay independent of their order only because cleanup() resets both.
class CatalogueAddressTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    // Settings go to the XDG config folder, read once per process.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // no address leaks into the next.
    void cleanup()
    {
        forgetCatalogueAddress();
        overrideSiteBaseUrl(QString());
    }

    void originOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin"); // empty: refused
        QTest::newRow("https") << "https://walls.example"
                               << "https://walls.example";
        QTest::newRow("http with a port") << "http://127.0.0.1:47615"
                                          << "http://127.0.0.1:47615";
        // A lone slash is dropped, so that paths can be appended to the origin without doubling
        // it.
        QTest::newRow("trailing slash") << "https://walls.example/"
                                        << "https://walls.example";
        QTest::newRow("spaces around") << "  https://walls.example  "
                                       << "https://walls.example";
        QTest::newRow("upper-case scheme and host") << "HTTPS://Walls.Example"
                                                    << "https://walls.example";
        // Anything beyond scheme, host and port is refused, not cut off: the user learns that the
        // text was not taken as meant.
        QTest::newRow("a path") << "https://walls.example/tag:sea/"
                                << "";
        QTest::newRow("a query") << "https://walls.example/?s=x"
                                 << "";
        QTest::newRow("a fragment") << "https://walls.example#top"
                                    << "";
        QTest::newRow("a user name") << "https://me@walls.example"
                                     << "";
        QTest::newRow("another scheme") << "ftp://walls.example"
                                        << "";
        QTest::newRow("a file") << "file:///home"
                                << "";
        QTest::newRow("no scheme") << "walls.example"
                                   << "";
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a space in the host") << "https://walls .example"
                                             << "";
    }

    void originOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        // A refusal becomes a null string, which compares equal to the empty text in the table.
        QCOMPARE(tideglass::originOf(text).value_or(QString()), origin);
    }

    // --site first, then the stored address, then the build's own.
    void addressInForce()
    {
        QVERIFY(applyCatalogueAddress(std::nullopt));
        QVERIFY(buildCatalogueInForce());

        storeCatalogueAddress("https://stored.example");
        // Shows that the address reaches the disk, and that it lands in the temporary folder set
        // by initTestCase(), not in the user's own settings.
        QVERIFY(QFile::exists(config_.filePath("Tideglass/Tideglass.conf")));
        QVERIFY(applyCatalogueAddress(std::nullopt));
        QCOMPARE(siteBaseUrl(), QString("https://stored.example"));

        // The given address wins over the stored one and loses its trailing slash on the way.
        QVERIFY(applyCatalogueAddress(QString("http://127.0.0.1:9/")));
        QCOMPARE(siteBaseUrl(), QString("http://127.0.0.1:9"));

        // Without a scheme the text is no origin. The call reports false and leaves the address in
        // force untouched; it does not fall back to the stored one.
        QVERIFY(!applyCatalogueAddress(QString("127.0.0.1:9")));
        QCOMPARE(siteBaseUrl(), QString("http://127.0.0.1:9"));

        // Once the stored address is gone, applying without a choice also drops the one given
        // earlier, so that one was never stored.
        forgetCatalogueAddress();
        QVERIFY(applyCatalogueAddress(std::nullopt));
        QVERIFY(buildCatalogueInForce());
    }

    // The built-in catalogue's addresses are told apart from any other
    // origin's (their previews are not kept on disk: the port changes).
    void builtInCatalogueAddresses()
    {
        setBuiltInCatalogueOrigin("http://127.0.0.1:5555");
        QVERIFY(isBuiltInCatalogueAddress("http://127.0.0.1:5555/previews/a.jpg"));
        // This address begins with the very text of the origin, 5555 being the start of 55556, so
        // a bare prefix comparison would wrongly accept it.
        QVERIFY(!isBuiltInCatalogueAddress("http://127.0.0.1:55556/previews/a.jpg"));
        QVERIFY(!isBuiltInCatalogueAddress("https://walls.example/previews/a.jpg"));
        // With no origin set nothing may match, although every address starts with an empty text.
        setBuiltInCatalogueOrigin(QString());
        QVERIFY(!isBuiltInCatalogueAddress("http://127.0.0.1:5555/previews/a.jpg"));
    }

    // A stored value that is no origin (edited by hand) counts as none.
    void storedTextThatIsNoOriginIsIgnored()
    {
        storeCatalogueAddress("not an address");
        QCOMPARE(storedCatalogueAddress(), std::nullopt);
        // Returns true all the same: only an unusable address passed in directly is an error,
        // while an unusable stored one gives way to the build's own.
        QVERIFY(applyCatalogueAddress(std::nullopt));
        QVERIFY(buildCatalogueInForce());
    }
};

QTEST_GUILESS_MAIN(CatalogueAddressTest)
#include "tst_catalogue_address.moc"
