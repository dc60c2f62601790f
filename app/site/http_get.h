#pragma once
// One HTTP GET over a client of its own: redirects followed (at most five),
// the whole body read into memory, no headers of our own, no time-out.

#include "core/task.h"

#include <QByteArray>
#include <QUrl>

namespace tideglass {

struct HttpResponse {
    int status = 0; // the final status, after redirects
    QByteArray body;
};

// Yields the final response whatever its status. Throws PlatformError with the
// client's own text when no final response arrived (connection refused, name
// resolution, TLS, too many redirects, an interrupted read).
Task<HttpResponse> httpGet(QUrl url);

} // namespace tideglass
