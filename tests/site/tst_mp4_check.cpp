// The whole-MP4 rule on real files: top-level boxes, ftyp first, whose sizes
// add up exactly to the file's length.

#include "site/mp4_check.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tideglass;

namespace {

// A box of that type with payloadSize zero bytes: a 32-bit size, or the
// 64-bit form (size field 1) when large, or size 0 (to the end) when open.
enum class SizeForm { Plain, Large, ToTheEnd };

// Builds the header by hand: a 4-byte big-endian size, the 4-byte type, then for Large an 8-byte
// size. The size counts the header as well as the payload, so box("ftyp", 16) says 24 and is 24
// bytes long.
QByteArray box(const char* type, int payloadSize, SizeForm form = SizeForm::Plain)
{
    QByteArray bytes(4, '\0');
    const int headerSize = form == SizeForm::Large ? 16 : 8;
    // For ToTheEnd the size field keeps the zeros it was created with.
    if (form != SizeForm::ToTheEnd)
        qToBigEndian<quint32>(form == SizeForm::Large ? 1 : quint32(headerSize + payloadSize), bytes.data());
    bytes += type;
    if (form == SizeForm::Large) {
        QByteArray large(8, '\0');
        qToBigEndian<quint64>(quint64(headerSize + payloadSize), large.data());
        bytes += large;
    }
    return bytes + QByteArray(payloadSize, '\0');
}

// Takes the bytes by value, so the caller's box stays intact for other rows.
QByteArray withSizeField(QByteArray bytes, qsizetype at, quint32 size)
{
    qToBigEndian<quint32>(size, bytes.data() + at);
    return bytes;
}

} // namespace

class Mp4CheckTest : public QObject {
    Q_OBJECT

private slots:
    void wholeWhenTheBoxesAddUp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        const QByteArray ftyp = box("ftyp", 16);
        const QByteArray mdat = box("mdat", 1000);
        QTest::newRow("ftyp and mdat") << ftyp + mdat << true;
        QTest::newRow("ftyp alone") << ftyp << true;
        QTest::newRow("no moov still counts") << ftyp + box("free", 10) + mdat << true;
        QTest::newRow("64-bit size") << ftyp + box("mdat", 1000, SizeForm::Large) << true;
        QTest::newRow("size 0 runs to the end") << ftyp + box("mdat", 1000, SizeForm::ToTheEnd) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("mdat first") << mdat + ftyp << false;
        // The boxes announce 24 + 1008 = 1032 bytes, but 1031 are there.
        QTest::newRow("cut in a box") << (ftyp + mdat).chopped(1) << false;
        // Five bytes remain after ftyp, fewer than the 8 a box header needs.
        QTest::newRow("cut in a header") << ftyp + mdat.left(5) << false;
        QTest::newRow("a byte more") << ftyp + mdat + "x" << false;
        // A box can't be smaller than its own 8-byte header, so a size of 7 is refused even though
        // the type is valid.
        QTest::newRow("size below the header") << ftyp + withSizeField(mdat, 0, 7) << false;
        // left(8) keeps the size field of 1 and the type, and the hex supplies a 64-bit size of
        // 15, one less than the 16-byte header it belongs to.
        QTest::newRow("64-bit size below its header")
            << ftyp + box("mdat", 0, SizeForm::Large).left(8) + QByteArray::fromHex("000000000000000f") << false;
        // The 64-bit size says 1016 while 1015 bytes follow ftyp.
        QTest::newRow("64-bit size past the end") << (ftyp + box("mdat", 1000, SizeForm::Large)).chopped(1) << false;
        // Read as a box, the text has "ctyp" where the type belongs, so an error page saved under
        // a video's name doesn't pass.
        QTest::newRow("a page") << QByteArray("<!doctype html><title>Not found</title>") << false;
    }

    void wholeWhenTheBoxesAddUp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        const QTemporaryDir folder;
        QFile file(folder.filePath("clip.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing writes out buffered bytes; the check opens the file by its path and would
        // otherwise see a shorter one.
        file.close();
        QCOMPARE(isCompleteMp4(file.fileName()), whole);
    }
};

QTEST_GUILESS_MAIN(Mp4CheckTest)
#include "tst_mp4_check.moc"
