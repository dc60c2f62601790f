#include "mp4_check.h"

#include "core/failure.h"

#include <QFile>
#include <QtEndian>

namespace tideglass {
namespace {

constexpr qint64 boxHeaderSize = 8;       // 32-bit size, then the type
constexpr qint64 largeBoxHeaderSize = 16; // and a 64-bit size after the type
constexpr quint32 sizeIsLarge = 1;
constexpr quint32 sizeIsToTheEnd = 0;

// The size of the box at the file's position, read from its header; the
// bytes to its end when it runs there; 0 when the header is broken or cut.
qint64 sizeOfBoxAt(QFile& file, qint64 at, QByteArray* type)
{
    const qint64 left = file.size() - at;
    if (left < boxHeaderSize || !file.seek(at))
        return 0;
    const QByteArray header = file.read(largeBoxHeaderSize);
    if (header.size() < boxHeaderSize)
        return 0;
    *type = header.mid(4, 4);
    const quint32 size = qFromBigEndian<quint32>(header.constData());
    if (size == sizeIsToTheEnd)
        return left;
    if (size != sizeIsLarge)
        return size >= boxHeaderSize ? qint64(size) : 0;
    if (header.size() < largeBoxHeaderSize)
        return 0;
    const quint64 largeSize = qFromBigEndian<quint64>(header.constData() + boxHeaderSize);
    return largeSize >= quint64(largeBoxHeaderSize) && largeSize <= quint64(left) ? qint64(largeSize) : 0;
}

} // namespace

bool isCompleteMp4(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(file.errorString());
    const qint64 length = file.size();
    qint64 at = 0;
    while (at < length) {
        QByteArray type;
        const qint64 size = sizeOfBoxAt(file, at, &type);
        if (size == 0 || (at == 0 && type != "ftyp"))
            return false;
        at += size;
    }
    return length > 0 && at == length;
}

} // namespace tideglass
