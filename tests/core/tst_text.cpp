/*
 * Checks with a table of rows that trimmed cuts a fixed set of white space characters from both
 * ends of a text and nothing else.
 */
#include "core/text.h"

#include <QTest>

using namespace tideglass;

class TextTest : public QObject {
    Q_OBJECT

private slots:
    void trimmingRemovesExactlyTheWhiteSpaceSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The space between a and b stays.
        QTest::newRow("ascii") << QString("\t\n\v\f\r  a b \r\n") << QString("a b");
        // U+FEFF must not come first: fromUtf16 would take it for a byte order mark and drop it
        // before trimmed saw it.
        QTest::newRow("unicode spaces")
            << QString::fromUtf16(u"\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFFx\u00A0")
            << QString("x");
        QTest::newRow("zero-width space stays")
            << QString::fromUtf16(u"\u200Bx\u200B") << QString::fromUtf16(u"\u200Bx\u200B");
        QTest::newRow("mongolian vowel separator stays")
            << QString::fromUtf16(u"\u180Ex") << QString::fromUtf16(u"\u180Ex");
        QTest::newRow("all space") << QString(" \t ") << QString();
    }

    void trimmingRemovesExactlyTheWhiteSpaceSet()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(trimmed(text), expected);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
