/*
 * Runs CSS selectors over small pages parsed from literal HTML, and checks the helpers that read
 * an element's attributes and text. A page becomes an HtmlDocument, a CssSelector is built from
 * its text, and selectIn or selectFirstIn searches beneath a given node. Matches come back as
 * plain node pointers, so the document has to stay alive while they are used; the tests turn them
 * into lists of ids to compare. Unsupported selector syntax has to fail when the selector is
 * built, not during the search.
 */
#include "site/css_selector.h"
#include "site/html_document.h"

#include <QTest>

#include <stdexcept>

using namespace tideglass;

namespace {

// The ids (or tag names) of the matches, in the order found.
QStringList idsOf(const std::vector<const HtmlNode*>& nodes)
{
    QStringList ids;
    // A match without an id appears as "?", so an unexpected element still makes the comparison
    // fail visibly.
    for (const HtmlNode* node : nodes)
        ids << attribute(node, "id").value_or(QStringLiteral("?"));
    return ids;
}

// The ids are copied out before the page is destroyed at the end of the function, so no node
// pointer escapes.
QStringList select(const char* html, const char* selector)
{
    // The braces matter: with parentheses, this line would declare a function named page instead
    // of a document.
    const HtmlDocument page{QByteArray(html)};
    return idsOf(CssSelector(selector).selectIn(page.root()));
}

} // namespace

class CssSelectorTest : public QObject {
    Q_OBJECT

private slots:
    void matchesInDocumentOrder_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("expected");
        // In document order the ids are a1, s1, p1, a2, s2, a3. The last link has a full address,
        // so the prefix "/" must pass it over.
        const QString page =
            "<div id=d1><a id=a1 href=\"/tag:x\"><span id=s1>x</span></a>\n"
            "            <p id=p1><a id=a2 href=\"/dl/1\">HD</a><span id=s2><a id=a3 href=\"https://x\">y</a></span></p></div>";
        QTest::newRow("type") << page << "a" << QStringList{"a1", "a2", "a3"};
        QTest::newRow("prefix") << page << "a[href^=\"/\"]" << QStringList{"a1", "a2"};
        QTest::newRow("prefix single quotes") << page << "a[href^='/dl/']" << QStringList{"a2"};
        QTest::newRow("group keeps document order") << page << "span, a" << QStringList{"a1", "s1", "a2", "s2", "a3"};
        // a1 and a2 fit both alternatives but may be listed only once.
        QTest::newRow("element in two alternatives once")
            << page << "a, a[href^=\"/\"]" << QStringList{"a1", "a2", "a3"};
        QTest::newRow("presence") << page << "[href]" << QStringList{"a1", "a2", "a3"};
        QTest::newRow("equals") << page << "a[href=\"/dl/1\"]" << QStringList{"a2"};
        QTest::newRow("prefix is case-sensitive") << page << "a[href^=\"/TAG:\"]" << QStringList{};
        QTest::newRow("type is case-insensitive") << page << "SPAN" << QStringList{"s1", "s2"};
        QTest::newRow("any element with attribute") << page << "*[id^=p]" << QStringList{"p1"};
        // Covers the word match: r2 has its word between a tab and a trailing space, r3 has a
        // longer word that merely starts with "next", and r4 has no words at all.
        const QString rels = "<a id=r1 rel=\"prev\">1</a><a id=r2 rel=\"nofollow\tnext \">2</a>"
                             "<a id=r3 rel=\"next-page\">3</a><a id=r4 rel=\"\">4</a><a id=r5 rel=next>5</a>";
        QTest::newRow("word among spaces and tabs") << rels << "a[rel~=\"next\"]" << QStringList{"r2", "r5"};
        QTest::newRow("word is never a part of one") << rels << "a[rel~=next-]" << QStringList{};
        QTest::newRow("empty word matches nothing") << rels << "a[rel~=\"\"]" << QStringList{};
    }

    void matchesInDocumentOrder()
    {
        QFETCH(QString, html);
        QFETCH(QString, selector);
        QFETCH(QStringList, expected);
        // The temporary byte arrays live until the end of the whole expression, so the pointers
        // stay valid throughout the call.
        QCOMPARE(select(html.toUtf8().constData(), selector.toUtf8().constData()), expected);
    }

    void searchesDescendantsOnly()
    {
        const HtmlDocument page{QByteArray("<a id=outer href=/x><img id=i1><a id=inner></a></a>")};
        const CssSelector links("a");
        // The outer link is itself an <a>, yet a search starting from it must not return it.
        const HtmlNode* outer = links.selectFirstIn(page.root());
        QCOMPARE(attribute(outer, "id"), QStringLiteral("outer"));
        // The HTML5 rules close the outer link at the inner one's start tag.
        QCOMPARE(idsOf(links.selectIn(outer)), QStringList{});
        // The image did stay inside the outer link, so the empty result above is not due to an
        // empty subtree.
        QCOMPARE(idsOf(CssSelector("img").selectIn(outer)), QStringList{"i1"});
    }

    void unclosedLinksAreClonedByTheParser()
    {
        // An <a> left open past the end of its paragraph is reconstructed
        // after it: the selector then sees two links with the same href.
        const HtmlDocument page{QByteArray("<p><a href=\"/one/\">first</p>second")};
        // The parser closes the first link with the paragraph and opens a copy around "second", so
        // both carry the href. Code that collects links has to expect such duplicates.
        QCOMPARE(CssSelector("a[href^=\"/one/\"]").selectIn(page.root()).size(), size_t(2));
    }

    void rejectsUnsupportedSyntax_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("descendant combinator") << "a img";
        QTest::newRow("child combinator") << "a > img";
        QTest::newRow("class") << "a.big";
        QTest::newRow("unterminated string") << "a[href^=\"/tag:]";
        // A tag name that HTML does not know is refused, so a misspelt selector fails at once
        // instead of quietly matching nothing.
        QTest::newRow("unknown element") << "blink2";
        QTest::newRow("empty") << "";
        QTest::newRow("dangling comma") << "a,";
    }

    void rejectsUnsupportedSyntax()
    {
        QFETCH(QString, selector);
        // Building the selector is enough to throw; no page is involved.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CssSelector(selector.toStdString()));
    }

    void elementTextJoinsAllTextBeneath()
    {
        const HtmlDocument page{QByteArray("<a id=l> Night <b>City</b>\n<!-- no -->&amp; <span>Rain</span> </a>")};
        const HtmlNode* link = CssSelector("a").selectFirstIn(page.root());
        // Blanks and the line end are kept as they stand, the comment adds nothing, and the entity
        // arrives decoded. Trimming is left to the caller.
        QCOMPARE(elementText(link), QStringLiteral(" Night City\n& Rain "));
    }

    void attributeTellsAbsentFromEmpty()
    {
        const HtmlDocument page{QByteArray("<img src=\"\" data-src=\"/a.png\" alt='caf&eacute;'>")};
        const HtmlNode* image = CssSelector("img").selectFirstIn(page.root());
        // An attribute that is present but empty gives an empty string, while the missing title
        // below gives no value at all.
        QCOMPARE(attribute(image, "src"), QString(""));
        QVERIFY(attribute(image, "src").has_value());
        QVERIFY(!attribute(image, "title").has_value());
        // Entities in attribute values are decoded as well, here into a non-ASCII letter.
        QCOMPARE(attribute(image, "alt"), QString::fromUtf8("café"));
    }
};

QTEST_GUILESS_MAIN(CssSelectorTest)
#include "tst_css_selector.moc"
