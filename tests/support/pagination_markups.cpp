/*
 * Holds a table of small linked listings and sets up a fixture server to answer as one of them.
 * Test rows carry only an index into the table, which is built anew in the same order on each
 * call, so an index picks the same markup every time.
 */
#include "pagination_markups.h"

#include <QTest>

namespace tideglass::test {
namespace {

// Both places marked %1 are filled, so card("a") links to /a/ and is titled a, the form the
// expected titles take.
QString card(const char* path)
{
    return QStringLiteral("<a href='/%1/'><img src='/p.jpg'>%1</a>").arg(QLatin1String(path));
}

// On a numbered page one of these links leads back to the page itself, yet the expected requests
// name each page once.
const QString numbered = QStringLiteral("<a href='/page/1/'>1</a><a href='/page/2/'>2</a><a href='/page/3/'>3</a>");

QString nextLink(const char* href)
{
    return QStringLiteral("<a rel=next href='%1'>Next</a>").arg(QLatin1String(href));
}

} // namespace

// Relative links resolve against the page that holds them: more/ on /page/2/ gives /page/2/more/.
// The empty page ends its listing although its links go on to page 3. The failing row leaves
// /page/2/ out of its pages, so the 500 answers there.
std::vector<PaginationMarkup> paginationMarkups()
{
    return {
        {"numbered links only",
         {"/1/=" + card("a") + numbered, "/page/2/=" + card("b") + numbered, "/page/3/=" + card("c") + numbered},
         {"a", "b", "c"},
         {"/page/2/", "/page/3/"},
         {}},
        {"rel=next only",
         {"/1/=" + card("a") + nextLink("/later/"), "/later/=" + card("b")},
         {"a", "b"},
         {"/later/"},
         {}},
        {"both: rel=next wins",
         {"/1/=" + card("a") + numbered + nextLink("/page/3/"), "/page/3/=" + card("c")},
         {"a", "c"},
         {"/page/3/"},
         {}},
        {"relative href",
         {"/1/=" + card("a") + "<a href='../page/2/'>2</a>", "/page/2/=" + card("b") + nextLink("more/"),
          "/page/2/more/=" + card("c")},
         {"a", "b", "c"},
         {"/page/2/", "/page/2/more/"},
         {}},
        {"absolute href to the same site",
         {"/1/=" + card("a") + nextLink("ORIGIN/page/2/"), "/page/2/=" + card("b")},
         {"a", "b"},
         {"/page/2/"},
         {}},
        {"next link back to page 1", {"/1/=" + card("a") + nextLink("/1/")}, {"a"}, {}, {}},
        {"loop of next links",
         {"/1/=" + card("a") + nextLink("/page/2/"), "/page/2/=" + card("b") + nextLink("/page/3/"),
          "/page/3/=" + card("c") + nextLink("/page/2/")},
         {"a", "b", "c"},
         {"/page/2/", "/page/3/"},
         {}},
        {"a page repeats the last record of the one before",
         {"/1/=" + card("a") + card("b") + numbered, "/page/2/=" + card("b") + card("c")},
         {"a", "b", "c"},
         {"/page/2/"},
         {}},
        {"empty page n+1",
         {"/1/=" + card("a") + numbered, "/page/2/=<p>Nothing here</p>" + numbered},
         {"a"},
         {"/page/2/"},
         {}},
        {"failing page n+1",
         {"/1/=" + card("a") + numbered},
         {"a"},
         {"/page/2/"},
         QStringLiteral("Exception: Failed to load wallpapers")},
    };
}

void addPaginationMarkupRows()
{
    // QTest needs the column before the first row is added.
    QTest::addColumn<int>("row");
    const std::vector<PaginationMarkup> markups = paginationMarkups();
    for (size_t row = 0; row < markups.size(); ++row)
        QTest::newRow(markups[row].name) << int(row);
}

void servePaginationMarkup(FixtureServer& server, const PaginationMarkup& markup)
{
    // Registered first, so that a markup's own /page/2/ takes its place.
    server.serveHtml("/page/2/", "busy", 500);
    for (const QString& page : markup.pages) {
        // Only the first = separates path from body, so those in the body's attributes survive.
        const QString body = page.section('=', 1).replace(QStringLiteral("ORIGIN"), server.origin());
        server.serveHtml(page.section('=', 0, 0).toStdString(), body.toStdString());
    }
}

} // namespace tideglass::test
