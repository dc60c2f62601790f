#pragma once
// The one-line progress bar of a download on a terminal.

#include "site/download_control.h"

#include <QByteArray>

namespace tideglass::cli {

// "[##########----------]  50%   5.0 / 10.0 MB", or, while the size is
// unknown, the received amount alone. No line break: each line is drawn over
// the last one from the start of the line.
QByteArray progressBarLine(DownloadProgress progress);

} // namespace tideglass::cli
