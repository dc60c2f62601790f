#pragma once
// One HTTP GET of a page: a transfer of its own on a thread of its own,
// redirects followed (at most five), the body read into memory up to a limit,
// no time-out.

#include "core/task.h"

#include <QByteArray>
#include <QUrl>

#include <stop_token>

namespace tideglass {

// Pages larger than this fail before anything reads them.
constexpr qint64 maximumPageBytes = 32 * 1024 * 1024;

struct HttpResponse {
    int status = 0;  // the final status, after redirects
    QByteArray body; // read only for status 200, empty otherwise
};

// Yields the final response whatever its status. Throws PlatformError with the
// client's own text when no whole response arrived (connection refused, name
// resolution, TLS, too many redirects, an interrupted read, a broken encoding),
// and when the body of a 200 response is larger than maximumPageBytes; throws
// Cancelled once `stop` is requested, and its transfer ends.
Task<HttpResponse> httpGet(QUrl url, std::stop_token stop = {});

} // namespace tideglass
