#pragma once
// How the one who starts a download watches and steers it: progress as bytes
// arrive, cancel, and a retry that resumes what an earlier attempt received.

#include "core/failure.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace tideglass {

struct DownloadProgress {
    qint64 receivedBytes = 0; // of the whole file, a resumed part included
    qint64 totalBytes = -1;   // -1 while the size is unknown
};

// What proves that a later answer's bytes continue a kept partial file: the
// first answer's address, its length and its strong validator, a strong ETag
// or, without one, its Last-Modified date.
struct ResumeProof {
    QUrl link;
    qint64 totalBytes = -1;
    QByteArray etag;         // strong, quotes included; empty when there was none
    QByteArray lastModified; // compared only when there is no etag

    // The If-Range header's value; empty when nothing proves a resume.
    QByteArray validator() const { return etag.isEmpty() ? lastModified : etag; }
};

// Shared (std::shared_ptr) between the starter and the running download. Every
// member is used on the GUI thread, except the cancel flag, which the transfer
// also reads from its own thread.
class DownloadControl {
public:
    // Called on the GUI thread while the file's body arrives, a few times a
    // second at most, and once more when the last byte is in.
    std::function<void(DownloadProgress)> onProgress;

    // Ends the running download: it fails with DownloadCancelled and leaves no
    // partial file behind. A later retry with this control starts over.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Set by the download: the hidden partial file that a failed attempt left
    // for a retry with this same control to resume, and what proves that the
    // rest the server sends then belongs to it. A failed attempt keeps a
    // partial file only when its first answer gave such a proof.
    QString partialPath;
    ResumeProof resumeProof;

    // A retry clears the flag before it starts again.
    void resetCancel() { cancelled_ = false; }

private:
    std::atomic<bool> cancelled_ = false;
};

// The failure of a download its starter cancelled.
class DownloadCancelled : public Cancelled {
public:
    DownloadCancelled() : Cancelled(QStringLiteral("Download cancelled")) {}
};

} // namespace tideglass
