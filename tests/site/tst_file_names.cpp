#include "site/file_names.h"

#include <QTest>

using namespace tideglass;

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    void wallpaperFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colon") << "Night City: Rain" << true << "Night City_ Rain-4K.mp4";
        QTest::newRow("run of forbidden") << "a<>b" << false << "a_b-HD.mp4";
        QTest::newRow("each of the nine") << "1<2>3:4\"5/6\\7|8?9*0" << false << "1_2_3_4_5_6_7_8_9_0-HD.mp4";
        QTest::newRow("trimmed after replacing") << "  Why? " << false << "Why_-HD.mp4";
        QTest::newRow("only forbidden") << "<>:\"/\\|?*" << false << "_-HD.mp4";
        QTest::newRow("empty") << "" << false << "-HD.mp4";
        QTest::newRow("inner spaces stay") << "Deep   Ocean" << true << "Deep   Ocean-4K.mp4";
        QTest::newRow("line break") << "Neon\nStreets" << true << "Neon_Streets-4K.mp4";
        QTest::newRow("each control character") << "a\r\n:\tb" << false << "a____b-HD.mp4";
        QTest::newRow("controls at the ends trimmed") << "\tabc\r\n" << false << "abc-HD.mp4";
        QTest::newRow("c1 controls") << QString::fromUtf16(u"a\u0080b\u0085c\u009Fd") << true << "a_b_c_d-4K.mp4";
        QTest::newRow("next to c1 stays")
            << QString::fromUtf16(u"\u00A0a\u00A1") << true << QString::fromUtf16(u"a\u00A1-4K.mp4");
        QTest::newRow("delete and nul") << QString::fromUtf16(u"a\u007Fb\u0000c", 5) << false << "a_b_c-HD.mp4";
        QTest::newRow("non-ascii stays") << QString::fromUtf8("Café Lumière") << false
                                         << QString::fromUtf8("Café Lumière-HD.mp4");
    }

    void wallpaperFileName()
    {
        QFETCH(QString, title);
        QFETCH(bool, is4k);
        QFETCH(QString, expected);
        QCOMPARE(tideglass::wallpaperFileName(title, is4k), expected);
    }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_file_names.moc"
