/*
 * Fetches a page by running the blocking transfer on another thread while the calling coroutine
 * waits. The reader lives inside that thread's function, so only the finished response crosses
 * back.
 */
#include "http_get.h"

#include "core/awaiters.h"
#include "core/failure.h"
#include "http_transfer.h"

namespace tideglass {
namespace {

PlatformError pageTooLarge()
{
    return PlatformError(QStringLiteral("The page is larger than %1 MiB").arg(maximumPageBytes / (1024 * 1024)));
}

// Keeps the body of a 200 response in memory, growing it as bytes arrive:
// an announced length is not trusted for a reservation.
class PageReader : public ResponseReader {
public:
    bool acceptHead(const ResponseHead& head) override
    {
        status_ = head.status;
        if (status_ != 200)
            return false;
        // An encoded body's announced length counts compressed bytes, so only an unencoded one is
        // judged here; readBody counts the decoded bytes.
        if (head.contentEncoding.isEmpty() && head.contentLength > maximumPageBytes)
            throw pageTooLarge();
        return true;
    }

    void readBody(const char* data, qsizetype size) override
    {
        // Checked before appending, so body_ never outgrows the limit; exactly 33554432 bytes
        // still pass.
        if (body_.size() + size > maximumPageBytes)
            throw pageTooLarge();
        body_.append(data, size);
    }

    // Moves the body out, so call it once, after the transfer.
    HttpResponse response() { return {status_, std::move(body_)}; }

private:
    int status_ = 0;
    QByteArray body_;
};

} // namespace

Task<HttpResponse> httpGet(QUrl url, std::stop_token stop)
{
    auto fetch = [url] {
        PageReader reader;
        runHttpGet(HttpRequest{url, QByteArrayLiteral("gzip, deflate"), std::nullopt, QByteArray()}, reader);
        return reader.response();
    };
    HttpResponse response = co_await OnThreadOfItsOwn(fetch, stop);
    co_return response;
}

} // namespace tideglass
