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
// path. The body is saved only when it is a whole MP4 (its top-level box sizes
// add up to its length); otherwise the download fails with "The downloaded
// file is not a complete MP4 video". The folder is looked up and created only once the file's status is
// 200: a failure before that leaves the disk untouched, and an existing file
// of that name stays whole on any failure.
//
// With control: progress while the body arrives; a cancel ends the transfer
// with DownloadCancelled and removes the partial file. Any other failure in
// the transfer keeps the partial file when the first answer gave a strong
// validator (an ETag that is not weak, else Last-Modified) and a plain
// length, and records both in control. The next call with that control, for
// the same link, asks for the rest with If-Range and takes a 206 only when it
// is that rest of that very file (same validator, same whole length); anything
// else starts over from the first byte. A failure in writing to the disk keeps
// nothing. Throws AppException("Failed to download file") for a final status
// that is not 200, or 206 for such a resume.
Task<QString> downloadVideo(QUrl link, QString fileName, std::shared_ptr<DownloadControl> control);

} // namespace tideglass
