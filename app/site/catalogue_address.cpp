/*
 * Checks, stores and applies the site's origin. Text from the command line or the settings passes
 * through originOf before it reaches overrideSiteBaseUrl, while storeCatalogueAddress writes its
 * argument as given.
 */
#include "catalogue_address.h"

#include "site_address.h"

#include <QSettings>
#include <QUrl>

namespace tideglass {
namespace {

const QString addressKey = QStringLiteral("catalogue/address");

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tideglass"),
                     QStringLiteral("Tideglass"));
}

} // namespace

std::optional<QString> originOf(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const bool bare = (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
                      !url.hasFragment() && url.userInfo().isEmpty();
    if (!url.isValid() || !web || url.host().isEmpty() || !bare)
        return std::nullopt;
    // Only a path of "/" can be left here, and removing it gives the form without a trailing
    // slash; a port stays.
    return url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded);
}

std::optional<QString> storedCatalogueAddress()
{
    // A missing key reads as an empty string, which has no host, so it gives nullopt just as a
    // damaged value does.
    return originOf(userSettings().value(addressKey).toString());
}

void storeCatalogueAddress(const QString& origin)
{
    userSettings().setValue(addressKey, origin);
}

void forgetCatalogueAddress()
{
    userSettings().remove(addressKey);
}

bool applyCatalogueAddress(const std::optional<QString>& commandLineSite)
{
    if (commandLineSite) {
        const std::optional<QString> origin = originOf(*commandLineSite);
        // A bad --site ends here, without falling back to the stored address.
        if (!origin)
            return false;
        overrideSiteBaseUrl(*origin);
        return true;
    }
    overrideSiteBaseUrl(storedCatalogueAddress().value_or(QString()));
    return true;
}

} // namespace tideglass
