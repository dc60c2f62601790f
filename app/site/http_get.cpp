#include "http_get.h"

#include "core/awaiters.h"
#include "core/failure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tideglass {
namespace {

constexpr int maximumRedirects = 5;
constexpr qint64 readAheadBytes = 1 << 20;

// The errors Qt derives from an HTTP status code: a response did arrive, and
// the caller judges its status itself.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

Task<HttpResponse> httpGet(QUrl url)
{
    QNetworkAccessManager client; // one per request: no connection is reused
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    const std::unique_ptr<QNetworkReply> reply(client.get(request));
    // Without a bound, Qt's network thread reads ahead of us into an unlimited
    // queue of chunks: a large body then costs up to twice its size in memory,
    // and the fresh allocations slow the transfer down.
    reply->setReadBufferSize(readAheadBytes);

    // Draining the reply as data arrives keeps one copy of the body in memory,
    // not the reply's buffer and a copy of it.
    HttpResponse response;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&response, reply = reply.get()] {
        if (response.body.isEmpty()) {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0)
                response.body.reserve(announced);
        }
        response.body.append(reply->readAll());
    });
    co_await ReplyFinished(reply.get());

    response.body.append(reply->readAll());
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && !(response.status != 0 && isStatusError(error)))
        throw PlatformError(reply->errorString());
    co_return response;
}

} // namespace tideglass
