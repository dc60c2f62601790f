#pragma once
// The transfer of a video file into the downloads folder: streamed into a
// hidden partial file as it arrives, renamed over the target once whole.

#include "core/task.h"
#include "download_control.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace tideglass {

// Downloads link into the downloads folder as fileName; yields the file's
// path. The folder is looked up and created only once the file's status is
// 200: a failure before that leaves the disk untouched, and an existing file
// of that name stays whole on any failure.
//
// With control: progress while the body arrives; a cancel ends the transfer
// with DownloadCancelled and removes the partial file. Any other failure in
// the transfer keeps the partial file and records it in control->partialPath,
// and the next call with that control asks for the rest of it (a failure in
// writing to the disk keeps nothing). Throws AppException("Failed to download
// file") for a final status that is not 200.
Task<QString> downloadVideo(QUrl link, QString fileName, std::shared_ptr<DownloadControl> control);

} // namespace tideglass
