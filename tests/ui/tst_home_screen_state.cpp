/*
 * Drives HomeScreenState without a window, first as a state machine and then through its loading.
 * The transition test is table-driven: a row gives a starting state, an event in text form and the
 * expected outcome, and the properties are read through the meta-object so that values and notify
 * signals are checked together. The loading tests point the site's base address at a local fixture
 * server before calling load(), then let the event loop run until the result settles. That address
 * outlives a test, so a test that loads sets its own.
 */
#include "fixture_server.h"
#include "home_screen_state.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace tideglass;
using namespace tideglass::ui;

namespace {

// A state described in one line: "wallpapers|downloaded, slug or -, query".
struct Shown {
    bool downloaded;
    QString slug; // empty: no category
    QString query;
};

// An empty slug gives an invalid QVariant, which stands for "all wallpapers". Otherwise the name
// is the slug in capitals, so "sea" becomes Category("SEA", "sea").
QVariant categoryWith(const QString& slug)
{
    return slug.isEmpty() ? QVariant() : QVariant::fromValue(Category(slug.toUpper(), slug));
}

} // namespace

// Lets QVariant hold a Shown, which the data table's columns and QFETCH rely on. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(Shown)

class HomeScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    // Events are "select <slug>", "select none", "downloaded" and "type <text>". The last two
    // columns are the marks expected in the sidebar: with downloads showing, neither is set, even
    // though the category is kept.
    void transitions_data()
    {
        QTest::addColumn<Shown>("before");
        QTest::addColumn<QString>("event");
        QTest::addColumn<Shown>("after");
        QTest::addColumn<bool>("allMarked");
        QTest::addColumn<QString>("markedSlug");

        QTest::newRow("category while browsing keeps the search")
            << Shown{false, "sea", "cats"} << "select city" << Shown{false, "city", "cats"} << false << "city";
        QTest::newRow("all wallpapers keeps the search")
            << Shown{false, "sea", "cats"} << "select none" << Shown{false, "", "cats"} << true << "";
        QTest::newRow("downloaded clears the search, keeps the category")
            << Shown{false, "sea", "cats"} << "downloaded" << Shown{true, "sea", ""} << false << "";
        QTest::newRow("category from downloaded")
            << Shown{true, "sea", ""} << "select city" << Shown{false, "city", ""} << false << "city";
        QTest::newRow("all wallpapers from downloaded")
            << Shown{true, "sea", ""} << "select none" << Shown{false, "", ""} << true << "";
        QTest::newRow("downloaded again changes nothing")
            << Shown{true, "sea", ""} << "downloaded" << Shown{true, "sea", ""} << false << "";
        // The trailing space is deliberate: the query has to keep the text exactly as typed,
        // untrimmed.
        QTest::newRow("typing follows the text")
            << Shown{false, "", ""} << "type cats " << Shown{false, "", "cats "} << true << "";
        QTest::newRow("same category again")
            << Shown{false, "sea", ""} << "select sea" << Shown{false, "sea", ""} << false << "sea";
    }

    void transitions()
    {
        QFETCH(Shown, before);
        QFETCH(QString, event);
        QFETCH(Shown, after);
        QFETCH(bool, allMarked);
        QFETCH(QString, markedSlug);

        HomeScreenState state;
        // showDownloaded() comes last because it clears the search, and selecting a category would
        // leave the downloads again.
        state.selectCategory(categoryWith(before.slug));
        state.setSearchQuery(before.query);
        if (before.downloaded)
            state.showDownloaded();

        // Each property's signal fires once when its value changed, else not;
        // shownChanged once when anything did.
        const QStringList properties{"selectedCategory",  "selectedSlug",        "searchQuery",
                                     "showingDownloaded", "allWallpapersMarked", "markedSlug"};
        // Values and spies are taken after the setup, so its own signals don't count. The spies
        // sit behind unique_ptr because a QObject can't be copied or moved into a vector.
        QList<QVariant> values;
        std::vector<std::unique_ptr<QSignalSpy>> notifications;
        for (const QString& name : properties) {
            const QMetaProperty property =
                state.metaObject()->property(state.metaObject()->indexOfProperty(name.toLatin1()));
            values << property.read(&state);
            notifications.push_back(std::make_unique<QSignalSpy>(&state, property.notifySignal()));
        }
        QSignalSpy shown(&state, &HomeScreenState::shownChanged);
        if (event.startsWith("select "))
            state.selectCategory(categoryWith(event.mid(7) == "none" ? QString() : event.mid(7)));
        else if (event == "downloaded")
            state.showDownloaded();
        else if (event.startsWith("type "))
            state.setSearchQuery(event.mid(5));

        bool anyChanged = false;
        for (qsizetype i = 0; i < properties.size(); ++i) {
            const QMetaProperty property =
                state.metaObject()->property(state.metaObject()->indexOfProperty(properties[i].toLatin1()));
            const bool changed = property.read(&state) != values[i];
            anyChanged = anyChanged || changed;
            // Going from "sea" to "city" while browsing, selectedCategory, selectedSlug and
            // markedSlug must each notify once and the other three not at all, with a single
            // shownChanged for the whole step.
            QVERIFY2(notifications[size_t(i)]->count() == (changed ? 1 : 0), qPrintable(properties[i]));
        }
        QCOMPARE(shown.count(), anyChanged ? 1 : 0);
        QCOMPARE(state.showingDownloaded(), after.downloaded);
        QCOMPARE(state.selectedSlug(), after.slug);
        QCOMPARE(state.selectedCategory().isValid(), !after.slug.isEmpty());
        QCOMPARE(state.searchQuery(), after.query);
        QCOMPARE(state.allWallpapersMarked(), allMarked);
        QCOMPARE(state.markedSlug(), markedSlug);
    }

    void categoriesAreFetchedOnceWhenFirstShown()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "<a href='/tag:sea/'>Sea</a><a href='/tag:city/'>city</a>");
        HomeScreenState state;
        QVERIFY(!state.categories());
        state.load();
        PendingResult* categories = state.categories();
        // No event has been processed since load(), so the answer can't have arrived yet.
        QCOMPARE(categories->status(), PendingResult::Waiting);
        QTRY_COMPARE(categories->status(), PendingResult::Done);
        const QVariantList list = categories->data().toList();
        QCOMPARE(list.size(), 2);
        // "city" precedes "Sea" although the page lists it second: the order is by name, ignoring
        // case.
        QCOMPARE(list[0].value<Category>(), Category("city", "city"));
        state.load();
        // The same pointer shows that a second load() keeps the settled result instead of starting
        // another.
        QCOMPARE(state.categories(), categories);
        QCOMPARE(server.requestCount(), 1);
    }

    void partialFilesOfAnEarlierRunAreRemovedWhenFirstShown()
    {
        const test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString orphan = home.downloadsFolder() + QStringLiteral("/.Sea-4K.mp4.0f3a.partial");
        const QString video = home.downloadsFolder() + QStringLiteral("/Sea-4K.mp4");
        // Leaving the loop body closes each file, so both exist, empty, before load() runs.
        for (const QString& path : {orphan, video}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        HomeScreenState state;
        state.load();
        QTRY_VERIFY(!QFile::exists(orphan));
        // Checked only once the orphan is gone, when the clean-up has demonstrably run.
        QVERIFY(QFile::exists(video));
    }

    void failedCategoriesKeepTheirText()
    {
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        server.serveHtml("/", "down", 503);
        HomeScreenState state;
        state.load();
        QTRY_COMPARE(state.categories()->status(), PendingResult::Failed);
        QCOMPARE(state.categories()->failureText(), QStringLiteral("Exception: Failed to load categories"));
    }
};

QTEST_GUILESS_MAIN(HomeScreenStateTest)
#include "tst_home_screen_state.moc"
