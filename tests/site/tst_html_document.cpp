// Nesting limits of the HTML parse: deeply nested pages are refused with a
// clear failure, quickly and without exhausting the stack, while real-world
// markup (implied end tags, scripts, comments, inline SVG) nests no deeper
// than it looks.

#include "core/failure.h"
#include "site/html_document.h"

#include <QTest>

using namespace tideglass;

namespace {

QByteArray page(const QByteArray& body)
{
    return "<!doctype html><html><body>" + body + "</body></html>";
}

// Each time, a formatting element opens inside a block that then closes; the
// parser re-opens it after the block, inside the ones re-opened before, so
// the tree nests far deeper than any run of tags in the text.
QByteArray reopenedFormatting(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<div><i id=" + QByteArray::number(i) + "></div>x";
    return body;
}

} // namespace

class HtmlDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void deeplyNestedPagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("300,000 spans") << page(QByteArray("<span>").repeated(300000));
        QTest::newRow("200,000 table cells") << page(QByteArray("<table><tr><td>").repeated(200000));
        QTest::newRow("1,000,000 bold") << page(QByteArray("<b>").repeated(1000000));
        QTest::newRow("one past the limit") << page(QByteArray("<div>").repeated(maxHtmlNesting + 1));
        QTest::newRow("after a long flat part")
            << page(QByteArray("<p><a href='/x/'>x</a></p>").repeated(50000) + QByteArray("<span>").repeated(500));
        QTest::newRow("formatting re-opened") << page(reopenedFormatting(maxHtmlNesting + 50));
    }

    void deeplyNestedPagesAreRefused()
    {
        QFETCH(QByteArray, html);
        try {
            HtmlDocument document(html);
            QFAIL("the page was parsed");
        } catch (const AppException& failure) {
            QCOMPARE(failure.displayText(), QStringLiteral("Exception: The page is nested too deeply"));
        }
    }

    void pagesWithinTheLimitParse_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("nested to the limit") << page(QByteArray("<div>").repeated(maxHtmlNesting - 10) + "end");
        QTest::newRow("unclosed paragraphs") << page(QByteArray("<p>text").repeated(2000) + "end");
        QTest::newRow("unclosed list items")
            << page("<ul>" + QByteArray("<li><a href='/x/'>x</a>").repeated(2000) + "</ul>end");
        QTest::newRow("unclosed definitions")
            << page("<dl>" + QByteArray("<dt>term<dd>text").repeated(2000) + "</dl>end");
        QTest::newRow("unclosed options") << page("<select>" + QByteArray("<option>x").repeated(2000) + "</select>end");
        QTest::newRow("unclosed rows and cells")
            << page("<table>" + QByteArray("<tr><td>a<td>b<th>c").repeated(2000) + "</table>end");
        QTest::newRow("tags in scripts, styles and comments")
            << page("<script>var s = '" + QByteArray("<div>").repeated(2000) + "';</script><style>/*" +
                    QByteArray("<div>").repeated(2000) + "*/</style><!--" + QByteArray("<div>").repeated(2000) +
                    "--><textarea>" + QByteArray("<div>").repeated(2000) + "</textarea>end");
        QTest::newRow("quoted angle brackets")
            << page(QByteArray("<a title='<b>' href=\"<i>\">x</a>").repeated(2000) + "end");
        QTest::newRow("inline icons") << page(QByteArray("<svg><path d='M0 0'/><circle r='1'/></svg>").repeated(2000) +
                                              "end");
        QTest::newRow("headings and paragraphs")
            << page(QByteArray("<h2>title<p>text<h3>sub<div>block</div>").repeated(2000) + "end");
    }

    void pagesWithinTheLimitParse()
    {
        QFETCH(QByteArray, html);
        const HtmlDocument document(html);
        QVERIFY(elementText(document.root()).endsWith(QLatin1String("end")));
    }
};

QTEST_GUILESS_MAIN(HtmlDocumentTest)
#include "tst_html_document.moc"
