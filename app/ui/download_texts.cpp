/*
 * Formats byte counts, speeds and remaining times in US English, whatever the system's locale.
 */
#include "download_texts.h"

#include <QLocale>

#include <cmath>

namespace tideglass::ui {
namespace {

QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

QString bytesText(qint64 receivedBytes, qint64 totalBytes)
{
    if (totalBytes < 0)
        return sizeText(receivedBytes);
    return QStringLiteral("%1 of %2").arg(sizeText(receivedBytes), sizeText(totalBytes));
}

QString speedText(double bytesPerSecond)
{
    return sizeText(qint64(bytesPerSecond)) + QStringLiteral("/s");
}

QString timeLeftText(double seconds)
{
    // Rounding comes before the unit is chosen, so 59.2 becomes 60 and reads "1 min 0 s left", not
    // "60 s left".
    const qint64 whole = qint64(std::ceil(seconds));
    if (whole < 60)
        return QStringLiteral("%1 s left").arg(whole);
    if (whole < 3600)
        return QStringLiteral("%1 min %2 s left").arg(whole / 60).arg(whole % 60);
    // Leftover seconds are dropped: 3959 gives "1 h 5 min left".
    return QStringLiteral("%1 h %2 min left").arg(whole / 3600).arg(whole % 3600 / 60);
}

} // namespace tideglass::ui
