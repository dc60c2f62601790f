#include "http_transfer.h"

#include "content_decoder.h"
#include "core/failure.h"
#include "core/owned_threads.h"
#include "curl_library.h"

#include <QSet>

#include <exception>
#include <memory>
#include <vector>

namespace tideglass {
namespace {

constexpr long maximumRedirects = 5;
// Large reads keep the per-call cost of a fast local transfer low.
constexpr long receiveBufferBytes = 512 * 1024;
// As many content codings as curl's own decoding takes.
constexpr qsizetype maximumContentCodings = 5;

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curlLibrary().easyCleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curlLibrary().slistFreeAll(list); }
};

// The state of one transfer, reached from curl's callbacks.
class Transfer {
public:
    Transfer(CURL* handle, ResponseReader& reader) : handle_(handle), reader_(reader) {}

    // Each header line of every response, redirects included. False ends the
    // transfer: the head is one whose body cannot be trusted.
    bool readHeaderLine(QByteArray line)
    {
        return guarded([&] {
            readHeaderField(line.trimmed());
            return true;
        });
    }

    // False ends the transfer: the reader wants no body, or failed.
    bool readBody(const char* data, qsizetype size)
    {
        return guarded([&] {
            if (!deliverHead())
                return false;
            receivedBytes_ += size;
            decodeFrom(0, data, size);
            return true;
        });
    }

    bool whileWaiting()
    {
        return guarded([&] {
            if (stopTokenOfThisThread().stop_requested())
                throw Cancelled();
            reader_.whileWaiting();
            return true;
        });
    }

    ResponseHead finish(CURLcode code, const char* errorText)
    {
        if (failure_)
            std::rethrow_exception(failure_);
        if (bodySkipped_)
            return head_;
        if (code != CURLE_OK)
            throw PlatformError(QString::fromUtf8(*errorText ? errorText : curlLibrary().easyStrerror(code)));
        if (!deliverHead()) // a body of no bytes reaches no readBody
            return head_;
        for (const auto& decoder : decoders_)
            decoder->finish();
        if (head_.contentLength >= 0 && receivedBytes_ != head_.contentLength) {
            throw PlatformError(QStringLiteral("The response body has %1 bytes, not the %2 announced")
                                    .arg(receivedBytes_)
                                    .arg(head_.contentLength));
        }
        return head_;
    }

private:
    void readHeaderField(const QByteArray& line)
    {
        if (line.startsWith("HTTP/")) { // a new response begins
            head_ = ResponseHead();
            contentLengths_.clear();
            return;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-encoding")
            addContentCodings(value);
        else if (name == "transfer-encoding")
            requireOnlyChunked(value);
        else if (name == "content-length")
            addContentLengths(value);
        else if (name == "content-range")
            head_.contentRange = value;
        else if (name == "etag")
            head_.etag = value;
        else if (name == "last-modified")
            head_.lastModified = value;
    }

    // Codings may come in one list or in several lines, in the order they
    // were applied.
    void addContentCodings(const QByteArray& value)
    {
        for (const QByteArray& coding : value.split(',')) {
            const QByteArray name = coding.trimmed().toLower();
            if (name.isEmpty() || name == "identity")
                continue;
            if (!head_.contentEncoding.isEmpty())
                head_.contentEncoding += ", ";
            head_.contentEncoding += name;
        }
    }

    // Only chunked frames a body of its own: any other transfer coding
    // would hand over bytes that are not the body.
    static void requireOnlyChunked(const QByteArray& value)
    {
        for (const QByteArray& coding : value.split(',')) {
            if (coding.trimmed().toLower() != "chunked")
                throw PlatformError(QStringLiteral("Unsupported transfer encoding in the response: %1")
                                        .arg(QString::fromLatin1(value)));
        }
    }

    // Two lengths that differ leave the body's end unknown.
    void addContentLengths(const QByteArray& value)
    {
        for (const QByteArray& length : value.split(','))
            contentLengths_.insert(length.trimmed());
        if (contentLengths_.size() > 1)
            throw PlatformError(QStringLiteral("The response has conflicting Content-Length headers"));
    }

    // Runs a reader call; a failure ends the transfer and is kept to rethrow.
    template <typename Call>
    bool guarded(Call call)
    {
        try {
            return call();
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }

    bool deliverHead()
    {
        if (headDelivered_)
            return headAccepted_;
        headDelivered_ = true;
        long status = 0;
        curlLibrary().easyGetinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curlLibrary().easyGetinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        head_.status = int(status);
        head_.contentLength = length;
        headAccepted_ = reader_.acceptHead(head_);
        bodySkipped_ = !headAccepted_;
        if (headAccepted_)
            startDecoders();
        return headAccepted_;
    }

    // One decoder for each content coding, the last applied first.
    void startDecoders()
    {
        if (head_.contentEncoding.isEmpty())
            return;
        const QList<QByteArray> codings = head_.contentEncoding.split(',');
        if (codings.size() > maximumContentCodings)
            throw PlatformError(QStringLiteral("Too many content encodings in the response body: %1")
                                    .arg(QString::fromLatin1(head_.contentEncoding)));
        for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding)
            decoders_.push_back(std::make_unique<ContentDecoder>(coding->trimmed()));
    }

    // Passes bytes through the decoders from the index on, then to the reader.
    void decodeFrom(size_t index, const char* data, qsizetype size)
    {
        if (index == decoders_.size()) {
            reader_.readBody(data, size);
            return;
        }
        decoders_[index]->decode(data, size, [this, index](const char* decoded, qsizetype length) {
            decodeFrom(index + 1, decoded, length);
        });
    }

    CURL* handle_;
    ResponseReader& reader_;
    ResponseHead head_;
    bool headDelivered_ = false;
    bool headAccepted_ = false;
    bool bodySkipped_ = false;
    std::vector<std::unique_ptr<ContentDecoder>> decoders_; // the last coding applied first
    QSet<QByteArray> contentLengths_;                       // of the response being read
    qint64 receivedBytes_ = 0;                              // as sent, before any decoding
    std::exception_ptr failure_;
};

size_t onHeader(char* data, size_t size, size_t count, void* transfer)
{
    const size_t bytes = size * count;
    return static_cast<Transfer*>(transfer)->readHeaderLine(QByteArray(data, qsizetype(bytes))) ? bytes : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* transfer)
{
    const size_t bytes = size * count;
    return static_cast<Transfer*>(transfer)->readBody(data, qsizetype(bytes)) ? bytes : 0;
}

int onProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(transfer)->whileWaiting() ? 0 : 1;
}

} // namespace

ResponseHead runHttpGet(const HttpRequest& request, ResponseReader& reader)
{
    const CurlLibrary& library = curlLibrary();
    const CurlHandle handle(library.easyInit());
    if (!handle)
        throw PlatformError(QStringLiteral("Cannot start an HTTP transfer"));
    CURL* curl = handle.get();
    Transfer transfer(curl, reader);
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toEncoded();
    const QByteArray range = request.rangeFrom ? QByteArray::number(*request.rangeFrom) + '-' : QByteArray();

    library.easySetopt(curl, CURLOPT_URL, url.constData());
    library.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    library.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    library.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    library.easySetopt(curl, CURLOPT_MAXREDIRS, maximumRedirects);
    library.easySetopt(curl, CURLOPT_PROXY, ""); // no proxy from the environment
#ifdef Q_OS_WIN
    // Schannel fails a certificate whose revocation list cannot be reached,
    // as behind many proxies; a certificate found revoked still fails.
    library.easySetopt(curl, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
#endif
    library.easySetopt(curl, CURLOPT_NOSIGNAL, 1L); // safe on any thread
    library.easySetopt(curl, CURLOPT_BUFFERSIZE, receiveBufferBytes);
    // curl's own decoding cannot tell a cut compressed stream from a whole one.
    library.easySetopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    const std::unique_ptr<curl_slist, CurlListDeleter> headers(
        library.slistAppend(nullptr, ("Accept-Encoding: " + request.acceptEncoding).constData()));
    // Appending to a list that has an entry yields that same list.
    if (request.rangeFrom && !request.ifRange.isEmpty())
        library.slistAppend(headers.get(), ("If-Range: " + request.ifRange).constData());
    library.easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (request.rangeFrom)
        library.easySetopt(curl, CURLOPT_RANGE, range.constData());
    library.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    library.easySetopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    library.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    library.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    library.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    library.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    library.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    library.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = library.easyPerform(curl);
    return transfer.finish(code, errorText);
}

} // namespace tideglass
