#pragma once
// Downloads that ended before their file was whole (the window was closed, the
// network went) with the part they received kept for a later run to resume.
// Each is recorded in a small file beside its partial file
// (".Neon-HD.mp4.3f9a01c2.partial.resume", JSON): what was downloaded and
// what proves that the rest the server sends later belongs to it. Blocking
// file-system functions; callers run them off the GUI thread.

#include "download_control.h"
#include "records.h"

#include <QString>

#include <vector>

namespace tideglass {

struct InterruptedDownload {
    QString partialPath;
    Wallpaper wallpaper;
    bool is4k = false;
    ResumeProof proof;
    qint64 keptBytes = 0; // the partial file's size when it was found
};

QString resumeRecordPath(const QString& partialPath);

// Writes the record beside its partial file, replacing an older one whole.
// Throws PlatformError.
void writeResumeRecord(const InterruptedDownload& download);
// Removes the record (not the partial file); nothing when there is none.
void removeResumeRecord(const QString& partialPath);

// The folder's interrupted downloads, oldest first: those whose record reads
// back and whose partial file is there and held by no running download.
// Records without a partial file, or that cannot be read, are removed.
std::vector<InterruptedDownload> findInterruptedDownloads(const QString& folder);

// Removes the partial file and its record.
void discardInterruptedDownload(const QString& partialPath);

} // namespace tideglass
