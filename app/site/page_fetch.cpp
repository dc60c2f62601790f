#include "page_fetch.h"

#include "core/awaiters.h"
#include "core/failure.h"
#include "http_get.h"
#include "site_address.h"
#include "site_logging.h"

#include <QStringDecoder>

namespace tideglass {

void requireUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        throw PlatformError(QStringLiteral("Invalid UTF-8 in the response body"));
}

Task<HtmlDocument> fetchPage(QString address, QString failureMessage, std::stop_token stop)
{
    HttpResponse response = co_await httpGet(parseAddress(address), stop);
    qCDebug(lcSite) << "GET" << address << "answered" << response.status;
    if (response.status != 200)
        throw AppException(failureMessage);
    // Decoding and parsing a large or deeply nested page takes long enough to
    // hold up the window, so it happens off the GUI thread.
    auto decodeAndParse = [&response] {
        requireUtf8(response.body);
        return HtmlDocument(std::move(response.body));
    };
    HtmlDocument page = co_await OnWorkerThread(decodeAndParse);
    co_return page;
}

} // namespace tideglass
