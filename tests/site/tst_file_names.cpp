/*
 * Checks how a wallpaper's title becomes a file name ending in "-4K.mp4" or "-HD.mp4", and how
 * that name is shortened for length limits. Table-driven slots feed titles to wallpaperFileName
 * and compare either the exact result or properties such as the number of bytes kept. The Windows
 * test chains two steps: it first builds the name, then passes it with a folder to
 * fileNameFittingWindowsPath. Both length tests add partialNameExtraLength, because the partial
 * download's longer name has to fit as well.
 */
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
        // A run of forbidden characters collapses into one underscore, so "<>" gives "_" and not
        // "__".
        QTest::newRow("run of forbidden") << "a<>b" << false << "a_b-HD.mp4";
        QTest::newRow("each of the nine") << "1<2>3:4\"5/6\\7|8?9*0" << false << "1_2_3_4_5_6_7_8_9_0-HD.mp4";
        QTest::newRow("trimmed after replacing") << "  Why? " << false << "Why_-HD.mp4";
        QTest::newRow("only forbidden") << "<>:\"/\\|?*" << false << "_-HD.mp4";
        QTest::newRow("empty") << "" << false << "-HD.mp4";
        QTest::newRow("inner spaces stay") << "Deep   Ocean" << true << "Deep   Ocean-4K.mp4";
        QTest::newRow("line break") << "Neon\nStreets" << true << "Neon_Streets-4K.mp4";
        // Unlike forbidden punctuation, control characters are replaced one by one: \r, \n, the
        // colon and \t give four underscores here.
        QTest::newRow("each control character") << "a\r\n:\tb" << false << "a____b-HD.mp4";
        // The tab and line break at the ends count as white space and vanish. If they were
        // replaced before trimming, the result would be "_abc__".
        QTest::newRow("controls at the ends trimmed") << "\tabc\r\n" << false << "abc-HD.mp4";
        QTest::newRow("c1 controls") << QString::fromUtf16(u"a\u0080b\u0085c\u009Fd") << true << "a_b_c_d-4K.mp4";
        // U+00A0 lies just past the C1 range. It is a space to Qt, so it is trimmed at the front,
        // while U+00A1 is an ordinary character and stays.
        QTest::newRow("next to c1 stays")
            << QString::fromUtf16(u"\u00A0a\u00A1") << true << QString::fromUtf16(u"a\u00A1-4K.mp4");
        // The explicit length of 5 is needed because the text holds a NUL, at which fromUtf16
        // would otherwise stop.
        QTest::newRow("delete and nul") << QString::fromUtf16(u"a\u007Fb\u0000c", 5) << false << "a_b_c-HD.mp4";
        QTest::newRow("non-ascii stays") << QString::fromUtf8("Café Lumière") << false
                                         << QString::fromUtf8("Café Lumière-HD.mp4");
    }

    void wallpaperFileName()
    {
        QFETCH(QString, title);
        QFETCH(bool, is4k);
        QFETCH(QString, expected);
        // The qualified name is required: inside the class the plain name finds this test slot,
        // not the function under test.
        QCOMPARE(tideglass::wallpaperFileName(title, is4k), expected);
    }

    // A long title is cut at a character's boundary, keeping the quality
    // suffix, so that the name and its partial file's name fit in the 255
    // bytes a Linux file system takes; as much of the title as fits stays.
    void longTitlesAreCutToFit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("keptBytes");          // of the title, in UTF-8
        const QString e = QString::fromUtf8("é");    // 2 bytes
        const QString han = QString::fromUtf8("界"); // 3 bytes
        const QString moon = QString::fromUtf8("🌃"); // 4 bytes, a surrogate pair
        // 230 bytes of title plus the 7 of the suffix make 237, which leaves 18 of the 255 for
        // what the partial file's name adds.
        QTest::newRow("230 ascii, untouched") << QString(230, 'a') << 230;
        QTest::newRow("231 ascii") << QString(231, 'a') << 230;
        QTest::newRow("248 ascii") << QString(248, 'a') << 230;
        QTest::newRow("300 ascii") << QString(300, 'a') << 230;
        QTest::newRow("2-byte letters") << e.repeated(200) << 230;
        // The leading "a" shifts the pairs to odd offsets: 1 + 114 * 2 = 229, and one more letter
        // would need 231.
        QTest::newRow("2-byte letters off by one") << "a" + e.repeated(150) << 229;
        QTest::newRow("3-byte letters") << han.repeated(100) << 228;
        QTest::newRow("4-byte letters") << moon.repeated(70) << 228;
        // 3 + 56 * 4 = 227; a 57th moon would reach 231.
        QTest::newRow("mixed") << "abc" + moon.repeated(60) << 227;
    }

    void longTitlesAreCutToFit()
    {
        QFETCH(QString, title);
        QFETCH(int, keptBytes);
        for (const bool is4k : {false, true}) {
            const QString name = tideglass::wallpaperFileName(title, is4k);
            const QByteArray utf8 = name.toUtf8();
            // Half a surrogate pair has no valid UTF-8 form and would come back as a replacement
            // character, so the round trip exposes a cut inside a character.
            QCOMPARE(QString::fromUtf8(utf8), name); // whole characters only
            QVERIFY(name.endsWith(is4k ? "-4K.mp4" : "-HD.mp4"));
            // Both suffixes are 7 characters long, so chopping 7 leaves the title part for either
            // quality.
            QVERIFY(title.startsWith(name.chopped(7)));
            QCOMPARE(utf8.size() - 7, keptBytes);
            QVERIFY(utf8.size() + tideglass::partialNameExtraLength <= 255);
        }
    }

    // On Windows the partial file's whole path must stay under 260
    // characters: the title gives way, never the folder or the suffix.
    void namesFitWindowsPaths_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<QString>("title");
        const QString moon = QString::fromUtf8("🌃");
        QTest::newRow("short folder, short title") << 40 << "Neon";
        QTest::newRow("short folder, long title") << 40 << QString(230, 'a');
        QTest::newRow("long folder") << 150 << QString(230, 'a');
        QTest::newRow("long folder, surrogate pairs") << 150 << moon.repeated(100);
        // One more folder character than in the row above flips the parity of the room left for
        // the title, so one of the two rows has its limit in the middle of a pair.
        QTest::newRow("long folder, pair at the cut") << 151 << moon.repeated(100);
    }

    void namesFitWindowsPaths()
    {
        QFETCH(int, folderLength);
        QFETCH(QString, title);
        // "C:\" takes 3 of the requested characters.
        const QString folder = "C:\\" + QString(folderLength - 3, 'f');
        const QString name = tideglass::wallpaperFileName(title, true);
        const QString fitted = tideglass::fileNameFittingWindowsPath(folder, name);
        // The 1 is the separator between folder and file name. Lengths are in UTF-16 units, as
        // Windows counts them, not in bytes.
        const qsizetype partialPathLength = folder.size() + 1 + fitted.size() + tideglass::partialNameExtraLength;
        QVERIFY2(partialPathLength < 260, qPrintable(QString::number(partialPathLength)));
        // A shortened name has to end at 258 or 259. 258 is allowed because dropping a whole
        // surrogate pair can leave one unit unused.
        QVERIFY(partialPathLength >= 258 || fitted == name); // cut no more than needed
        QVERIFY(fitted.endsWith("-4K.mp4"));
        QVERIFY(name.startsWith(fitted.chopped(7)));
        // 0xD83C is the high half of the moon's pair, so a title ending in it has lost the low
        // half.
        QVERIFY(!fitted.chopped(7).endsWith(QChar::fromUcs2(0xD83C))); // no half pair
    }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_file_names.moc"
