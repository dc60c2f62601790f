#pragma once
// The page fetch shared by every read of the site: GET, status 200 only,
// strict UTF-8, HTML5 parse.

#include "core/task.h"
#include "html_document.h"

#include <QString>

#include <stop_token>

namespace tideglass {

// Throws AppException(failureMessage) when the final status is not exactly
// 200, PlatformError for transport, address and decoding failures, Cancelled
// once `stop` is requested.
Task<HtmlDocument> fetchPage(QString address, QString failureMessage, std::stop_token stop = {});

// Throws PlatformError when bytes are not well-formed UTF-8.
void requireUtf8(const QByteArray& bytes);

} // namespace tideglass
