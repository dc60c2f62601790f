#include "file_names.h"

#include "core/text.h"

#include <QRegularExpression>

#include <algorithm>

namespace tideglass {
namespace {

const QString uhdSuffix = QStringLiteral("-4K.mp4");
const QString hdSuffix = QStringLiteral("-HD.mp4");
constexpr qsizetype suffixLength = 7; // of either suffix
constexpr qsizetype longestNameBytes = 255;
constexpr qsizetype longestWindowsPath = 259; // MAX_PATH less the final NUL

// The first UTF-8 bytes of text, at most maximumBytes, never half a character.
QString cutToUtf8Bytes(const QString& text, qsizetype maximumBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maximumBytes)
        return text;
    qsizetype end = std::max<qsizetype>(maximumBytes, 0);
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80) // a continuation byte
        --end;
    return QString::fromUtf8(utf8.first(end));
}

// The first UTF-16 units of text, at most maximumUnits, never half a pair.
QString cutToUtf16Units(const QString& text, qsizetype maximumUnits)
{
    if (text.size() <= maximumUnits)
        return text;
    qsizetype end = std::max<qsizetype>(maximumUnits, 0);
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end);
}

} // namespace

QString wallpaperFileName(const QString& title, bool is4k)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([<>:"/\\|?*]+)"));
    static const QRegularExpression control(QStringLiteral(R"([\x{00}-\x{1F}\x{7F}-\x{9F}])"));
    // Trimmed before the control characters go, so that a tab or line break
    // at either end is removed rather than turned into an underscore.
    const QString base =
        trimmed(QString(title).replace(forbidden, QStringLiteral("_"))).replace(control, QStringLiteral("_"));
    const qsizetype baseBytes = longestNameBytes - partialNameExtraLength - suffixLength;
    return cutToUtf8Bytes(base, baseBytes) + (is4k ? uhdSuffix : hdSuffix);
}

QString fileNameFittingWindowsPath(const QString& folder, const QString& fileName)
{
    const qsizetype room = longestWindowsPath - folder.size() - 1 - partialNameExtraLength; // 1: the separator
    if (fileName.size() <= room)
        return fileName;
    const QString base = fileName.chopped(suffixLength);
    return cutToUtf16Units(base, room - suffixLength) + fileName.right(suffixLength);
}

QString downloadedFileName(const QString& folder, const QString& title, bool is4k)
{
#ifdef Q_OS_WIN
    return fileNameFittingWindowsPath(folder, wallpaperFileName(title, is4k));
#else
    Q_UNUSED(folder);
    return wallpaperFileName(title, is4k);
#endif
}

} // namespace tideglass
