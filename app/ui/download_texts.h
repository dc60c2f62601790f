#pragma once
// The texts of a download's row: sizes in decimal units ("12.3 MB"), the
// speed and the time left.

#include <QString>
#include <QtGlobal>

namespace tideglass::ui {

// "12.3 MB of 80.0 MB", or "12.3 MB" while the size is unknown (total < 0).
QString bytesText(qint64 receivedBytes, qint64 totalBytes);
// "1.5 MB/s".
QString speedText(double bytesPerSecond);
// "45 s left", "3 min 20 s left", "1 h 5 min left"; seconds are rounded up.
QString timeLeftText(double seconds);

} // namespace tideglass::ui
