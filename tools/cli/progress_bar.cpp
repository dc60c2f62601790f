/*
 * Turns a download's byte counts into the bytes that redraw its terminal line, ending with the
 * erase-to-end-of-line sequence so that nothing of a longer earlier line remains.
 */
#include "progress_bar.h"

#include <algorithm>

namespace tideglass::cli {
namespace {

constexpr int barWidth = 30;

QByteArray megabytes(qint64 bytes)
{
    return QByteArray::number(double(bytes) / 1e6, 'f', 1);
}

} // namespace

QByteArray progressBarLine(DownloadProgress progress)
{
    if (progress.totalBytes <= 0)
        return "\r" + megabytes(progress.receivedBytes) + " MB\x1b[K";
    // Capped so that receiving more than totalBytes cannot stretch the bar past its 30 cells.
    const double done = std::min(1.0, double(progress.receivedBytes) / double(progress.totalBytes));
    const int filled = int(done * barWidth);
    const QByteArray percent = QByteArray::number(int(done * 100)).rightJustified(3);
    return "\r[" + QByteArray(filled, '#') + QByteArray(barWidth - filled, '-') + "] " + percent + "%  " +
           megabytes(progress.receivedBytes) + " / " + megabytes(progress.totalBytes) + " MB\x1b[K";
}

} // namespace tideglass::cli
