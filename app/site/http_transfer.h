#pragma once
// One HTTP GET through libcurl, blocking the calling thread until the final
// response has been read or has failed. Redirects are followed (at most five,
// http and https only), TLS peers are verified, and there is no time-out.
//
// A body counts only when it is proven whole: the transfer fails on any
// transport or decoding error, an encoded body's stream must end properly, and
// a body must be exactly as long as its announced length.

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace tideglass {

// The head of the final response, after redirects.
struct ResponseHead {
    int status = 0;
    qint64 contentLength = -1;  // as announced; -1 when none was
    QByteArray contentEncoding; // empty when the body is not encoded
    QByteArray contentRange;    // empty when absent
    QByteArray etag;            // as sent, quotes and any W/ included; empty when absent
    QByteArray lastModified;    // empty when absent
};

struct HttpRequest {
    QUrl url;
    // The Accept-Encoding header's value. A body encoded with gzip or deflate
    // is decoded whatever was asked for; any other encoding fails.
    QByteArray acceptEncoding;
    std::optional<qint64> rangeFrom; // "Range: bytes=N-"
    // Sent as If-Range with the range: the server sends the rest only while
    // the file is still the one this validator names, else all of it.
    QByteArray ifRange;
};

// Receives the final response. Its functions run on the transfer's thread; a
// failure thrown from any of them ends the transfer, and runHttpGet rethrows it.
class ResponseReader {
public:
    virtual ~ResponseReader() = default;
    // Once the final head is in, before any of its body. False ends the
    // transfer at once, without reading the body, and runHttpGet returns.
    virtual bool acceptHead(const ResponseHead& head) = 0;
    // The body as it arrives, decoded.
    virtual void readBody(const char* data, qsizetype size) = 0;
    // Called now and then while the transfer runs, also when nothing arrives.
    virtual void whileWaiting() {}
};

// Yields the final head. Throws PlatformError with the client's own text when
// no whole response arrived, or what the reader threw, and Cancelled about a
// second at most after the stop token of the owned thread it runs on is
// requested (owned_threads.h).
ResponseHead runHttpGet(const HttpRequest& request, ResponseReader& reader);

} // namespace tideglass
