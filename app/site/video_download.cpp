#include "video_download.h"

#include "core/awaiters.h"
#include "core/failure.h"
#include "core/paths.h"
#include "downloads_store.h"
#include "file_names.h"
#include "http_transfer.h"
#include "mp4_check.h"
#include "site_logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>

namespace tideglass {
namespace {

constexpr qint64 progressIntervalMs = 250;

// A range request answered with something else than the asked-for rest.
struct RangeNotHonoured {};

// "bytes 1000-4999/5000" for a request from 1000: the rest of the file, to
// its end, and the file's whole size. Yields that size, or nothing when the
// range is some other one.
std::optional<qint64> sizeOfMatchingRange(const QByteArray& contentRange, qint64 from)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes (\d+)-(\d+)/(\d+)$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentRange));
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 size = match.captured(3).toLongLong();
    if (first != from || last + 1 != size)
        return std::nullopt;
    return size;
}

// A weak ETag ("W/...") names a file that means the same, not the same bytes.
bool isStrongEtag(const QByteArray& etag)
{
    return !etag.isEmpty() && !etag.startsWith("W/");
}

// What a later resume of this answer's body must match; nothing (an empty
// validator) when the answer gives no strong validator or no plain length.
ResumeProof proofOf(const QUrl& link, const ResponseHead& head)
{
    if (head.contentLength < 0 || !head.contentEncoding.isEmpty())
        return {};
    ResumeProof proof{link, head.contentLength, {}, head.lastModified};
    if (isStrongEtag(head.etag))
        proof.etag = head.etag;
    return proof;
}

// One download's work on its transfer thread, as the reader of the response.
class VideoTransfer : public ResponseReader {
public:
    VideoTransfer(QUrl link, QString fileName, const DownloadControl& kept, std::shared_ptr<DownloadControl> control)
        : link_(std::move(link)), fileName_(std::move(fileName)), partialPath_(kept.partialPath),
          proof_(kept.resumeProof), control_(std::move(control))
    {
    }

    // Yields the saved file's path.
    QString run()
    {
        try {
            return transferWithResume();
        } catch (...) {
            file_.close();
            partialLock_.reset();
            if (control_->isCancelled() || partialUseless_ || proof_.validator().isEmpty())
                discardPartial();
            if (control_->isCancelled())
                throw DownloadCancelled();
            throw;
        }
    }

    // The partial file a failure left for a retry, and what proves a resume of
    // it; an empty path when there is none.
    QString keptPartial() const { return partialPath_; }
    ResumeProof keptProof() const { return partialPath_.isEmpty() ? ResumeProof() : proof_; }

    bool acceptHead(const ResponseHead& head) override
    {
        qCDebug(lcDownloads) << "GET" << link_.toDisplayString() << "answered" << head.status << "length"
                             << head.contentLength << "range" << head.contentRange << "encoding" << head.contentEncoding
                             << "etag" << head.etag << "last modified" << head.lastModified;
        if (rangeFrom_ && head.status == 206)
            openToResume(head);
        else if (head.status == 200)
            openToStartOver(head);
        else if (rangeFrom_ && head.status == 416)
            throw RangeNotHonoured();
        else
            return false;
        postProgress();
        return true;
    }

    void readBody(const char* data, qsizetype size) override
    {
        throwIfCancelled();
        try {
            writeAll(file_, data, size);
        } catch (...) {
            partialUseless_ = true;
            throw;
        }
        progress_.receivedBytes += size;
        postProgressWhenDue();
    }

    // Bytes that came in the last piece before a pause are shown too.
    void whileWaiting() override
    {
        throwIfCancelled();
        if (accepted_)
            postProgressWhenDue();
    }

private:
    QString transferWithResume()
    {
        const qint64 kept = resumableLength();
        if (kept > 0) {
            try {
                return transfer(kept);
            } catch (const RangeNotHonoured&) {
                qCDebug(lcDownloads) << "The server did not resume" << link_.toDisplayString() << "from byte" << kept
                                     << "- starting over";
                file_.close();
            }
        }
        discardPartial();
        return transfer(std::nullopt);
    }

    // The length of the kept partial file when a range request may continue
    // it: the same link, a validator to send, and less than the whole file.
    qint64 resumableLength() const
    {
        if (partialPath_.isEmpty() || proof_.validator().isEmpty())
            return 0;
        if (proof_.link != link_) {
            qCDebug(lcDownloads) << "The download link changed from" << proof_.link.toDisplayString()
                                 << "- starting over";
            return 0;
        }
        const qint64 kept = QFileInfo(partialPath_).size();
        return kept < proof_.totalBytes ? kept : 0;
    }

    QString transfer(std::optional<qint64> rangeFrom)
    {
        rangeFrom_ = rangeFrom;
        accepted_ = false;
        qCDebug(lcDownloads) << "GET" << link_.toDisplayString() << "from byte" << rangeFrom.value_or(0);
        const QByteArray ifRange = rangeFrom ? proof_.validator() : QByteArray();
        runHttpGet(HttpRequest{link_, QByteArrayLiteral("identity"), rangeFrom, ifRange}, *this);
        if (!accepted_)
            throw AppException(QStringLiteral("Failed to download file"));
        try {
            requireWholeVideo();
            syncAndClose(file_);
        } catch (...) {
            partialUseless_ = true;
            throw;
        }
        replaceFile(partialPath_, targetPath_);
        partialLock_.reset();
        partialPath_.clear();
        postProgress();
        return targetPath_;
    }

    // A body that is not a whole MP4 is no wallpaper, even when the transfer
    // itself looked whole (a server that closes to end the body, say).
    void requireWholeVideo() const
    {
        if (!isCompleteMp4(partialPath_))
            throw PlatformError(QStringLiteral("The downloaded file is not a complete MP4 video"));
    }

    // The file's name in folder: on Windows cut to keep the path short enough.
    QString fileNameIn(const QString& folder) const
    {
#ifdef Q_OS_WIN
        return fileNameFittingWindowsPath(folder, fileName_);
#else
        Q_UNUSED(folder);
        return fileName_;
#endif
    }

    // A 206 continues the kept file only when it is the rest of the very file
    // the first answer began: from the kept length to the end, of the same
    // whole size, with the same validator.
    bool continuesKeptPartial(const ResponseHead& head) const
    {
        const bool sameFile =
            proof_.etag.isEmpty() ? head.lastModified == proof_.lastModified : head.etag == proof_.etag;
        return sameFile && head.contentEncoding.isEmpty() &&
               sizeOfMatchingRange(head.contentRange, *rangeFrom_) == proof_.totalBytes;
    }

    void openToResume(const ResponseHead& head)
    {
        if (!continuesKeptPartial(head))
            throw RangeNotHonoured();
        const QString folder = ensureDownloadsFolder();
        targetPath_ = joinPath(folder, fileNameIn(folder));
        lockPartial();
        open(QIODevice::Append);
        progress_ = {*rangeFrom_, proof_.totalBytes};
    }

    void openToStartOver(const ResponseHead& head)
    {
        const QString folder = ensureDownloadsFolder();
        targetPath_ = joinPath(folder, fileNameIn(folder));
        if (partialPath_.isEmpty() || !QFileInfo::exists(partialPath_))
            partialPath_ = createPartialFile(folder, fileNameIn(folder));
        lockPartial();
        open(QIODevice::Truncate);
        proof_ = proofOf(link_, head);
        // A decoded body's length is known only at its end.
        progress_ = {0, head.contentEncoding.isEmpty() ? head.contentLength : -1};
    }

    void open(QIODevice::OpenMode mode)
    {
        file_.setFileName(partialPath_);
        // Unbuffered: the body arrives in large pieces already, and writeAll
        // goes to the file's handle itself.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode)) {
            partialUseless_ = true;
            throw PlatformError(file_.errorString());
        }
        accepted_ = true;
    }

    // Held until the transfer ends, so that no other process (another
    // window clearing orphans at its start, say) removes the file meanwhile.
    void lockPartial()
    {
        partialLock_ = std::make_unique<FileLock>(partialPath_);
        if (!partialLock_->held()) {
            partialLock_.reset();
            throw PlatformError(QStringLiteral("The partial file %1 is in use by another download").arg(partialPath_));
        }
    }

    void discardPartial()
    {
        partialLock_.reset();
        if (!partialPath_.isEmpty())
            QFile::remove(partialPath_);
        partialPath_.clear();
    }

    void throwIfCancelled() const
    {
        if (control_->isCancelled())
            throw DownloadCancelled();
    }

    void postProgressWhenDue()
    {
        if (progress_.receivedBytes != posted_.receivedBytes && sincePost_.hasExpired(progressIntervalMs))
            postProgress();
    }

    // Hands the progress to the GUI thread, where the control's owner reads it.
    void postProgress()
    {
        sincePost_.start();
        posted_ = progress_;
        auto notify = [control = control_, progress = progress_] {
            if (control->onProgress)
                control->onProgress(progress);
        };
        QMetaObject::invokeMethod(QCoreApplication::instance(), notify, Qt::QueuedConnection);
    }

    const QUrl link_;
    const QString fileName_;
    QString partialPath_;
    std::unique_ptr<FileLock> partialLock_;
    ResumeProof proof_;
    const std::shared_ptr<DownloadControl> control_;
    QString targetPath_;
    std::optional<qint64> rangeFrom_;
    bool accepted_ = false;
    bool partialUseless_ = false; // a failure keeps nothing: the disk failed, or the file is wrong
    QFile file_;
    DownloadProgress progress_;
    DownloadProgress posted_;
    QElapsedTimer sincePost_;
};

} // namespace

Task<QString> downloadVideo(QUrl link, QString fileName, std::shared_ptr<DownloadControl> control)
{
    auto transfer = std::make_shared<VideoTransfer>(std::move(link), std::move(fileName), *control, control);
    auto run = [transfer] { return transfer->run(); };
    try {
        const QString path = co_await OnThreadOfItsOwn(run);
        control->partialPath.clear();
        control->resumeProof = {};
        qCDebug(lcDownloads) << "Saved" << path;
        co_return path;
    } catch (...) {
        control->partialPath = transfer->keptPartial();
        control->resumeProof = transfer->keptProof();
        qCDebug(lcDownloads) << "Failed:" << displayTextOf(std::current_exception())
                             << "- partial file kept:" << control->partialPath;
        throw;
    }
}

} // namespace tideglass
