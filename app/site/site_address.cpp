#include "site_address.h"

#include "core/failure.h"

#include <QMutex>

namespace tideglass {
namespace {

// Set on the GUI thread, read by parses on other threads too.
struct OriginOverride {
    QMutex mutex;
    QString origin;
};

OriginOverride& originOverride()
{
    static OriginOverride instance;
    return instance;
}

// Query-component encoding: letters, digits and "-._~" stay, a space becomes
// "+", everything else becomes the percent-escapes of its UTF-8 bytes.
QString encodeQueryComponent(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" ").replace(' ', '+'));
}

} // namespace

QString siteBaseUrl()
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    return override.origin.isEmpty() ? buildSiteBaseUrl() : override.origin;
}

QString buildSiteBaseUrl()
{
    return QStringLiteral(TIDEGLASS_SITE_BASE_URL);
}

void overrideSiteBaseUrl(const QString& origin)
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    override.origin = origin;
}

QString absoluteSiteUrl(const QString& value)
{
    return value.startsWith(QLatin1String("http")) ? value : siteBaseUrl() + value;
}

QString homePageAddress()
{
    return siteBaseUrl();
}

QString listingAddress(const std::optional<QString>& tagSlug)
{
    if (!tagSlug)
        return siteBaseUrl() + QStringLiteral("/1/");
    return siteBaseUrl() + QStringLiteral("/tag:") + *tagSlug + QStringLiteral("/1/");
}

QString searchAddress(const QString& trimmedQuery)
{
    return siteBaseUrl() + QStringLiteral("/?s=") + encodeQueryComponent(trimmedQuery);
}

QUrl parseAddress(const QString& address)
{
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw PlatformError(url.errorString());
    return url;
}

} // namespace tideglass
