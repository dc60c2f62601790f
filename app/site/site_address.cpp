/*
 * Keeps the origin in force behind one mutex and builds the site's addresses on top of it. An
 * override wins over the build's origin, and the built-in catalogue's origin comes last, obtained
 * through a registered hook when it is first needed. The address builders ask siteBaseUrl() on
 * each call, so a changed origin shows in the next address, and any of them may set off that hook.
 * Escaping is separate from this state and works on UTF-8 bytes.
 */
#include "site_address.h"

#include "core/failure.h"

#include <QMutex>
#include <QRegularExpression>

namespace tideglass {
namespace {

// Set on the GUI thread, read by parses on other threads too.
struct OriginOverride {
    // Guards the three fields below.
    QMutex mutex;
    // Empty means no override.
    QString origin;
    // Empty until setBuiltInCatalogueOrigin() is called.
    QString builtInOrigin;
    void (*serveBuiltIn)() = nullptr;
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
    // The space is exempt from escaping so that it can become "+" afterwards; a typed plus is
    // "%2B" by then, so the two stay distinct: "a+b c" gives "a%2Bb+c".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" ").replace(' ', '+'));
}

bool isControlOrSpace(QChar c)
{
    return c.unicode() <= 0x20;
}

// Bytes that may stand as they are in a URI's path, query or fragment.
bool mayStandInUri(char byte)
{
    // "%" is allowed so that existing escapes are not escaped again; "#" is absent, so only the
    // one that opens the fragment stays.
    static const QByteArray allowed = QByteArrayLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                        "-._~!$&'()*+,;=:@/?%");
    return byte != 0 && allowed.contains(byte);
}

// Where the part after the scheme and authority starts ("/", "?" or "#").
qsizetype afterOrigin(const QByteArray& address)
{
    static const QRegularExpression schemeAndSlashes(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch scheme = schemeAndSlashes.match(QString::fromUtf8(address));
    if (!scheme.hasMatch())
        return 0;
    for (qsizetype i = scheme.capturedLength(); i < address.size(); ++i) {
        if (address[i] == '/' || address[i] == '?' || address[i] == '#')
            return i;
    }
    return address.size();
}

} // namespace

QString escapedAsBrowsersDo(const QString& address)
{
    qsizetype first = 0;
    qsizetype end = address.size();
    while (first < end && isControlOrSpace(address[first]))
        ++first;
    while (end > first && isControlOrSpace(address[end - 1]))
        --end;
    QString kept = address.mid(first, end - first);
    // Other control characters inside the address stay here and are percent-encoded below.
    kept.remove(QRegularExpression(QStringLiteral("[\\t\\n\\r]")));

    const QByteArray utf8 = kept.toUtf8();
    const qsizetype rest = afterOrigin(utf8);
    QByteArray escaped = utf8.left(rest);
    enum class Part { Path, Query, Fragment } part = Part::Path;
    for (qsizetype i = rest; i < utf8.size(); ++i) {
        char byte = utf8[i];
        if (part == Part::Path && byte == '\\')
            byte = '/';
        // The first "?" ends the path and the first "#" starts the fragment; a later "#" is
        // escaped. "/a b?c#d#e" becomes "/a%20b?c#d%23e".
        const bool delimiter = (byte == '?' && part == Part::Path) || (byte == '#' && part != Part::Fragment);
        if (delimiter)
            part = byte == '?' ? Part::Query : Part::Fragment;
        if (delimiter || mayStandInUri(byte))
            escaped += byte;
        else
            escaped += '%' + QByteArray(1, byte).toHex().toUpper();
    }
    // The origin was copied unescaped and may hold non-ASCII letters, hence UTF-8 rather than
    // Latin-1.
    return QString::fromUtf8(escaped);
}

QString siteBaseUrl()
{
    OriginOverride& override = originOverride();
    QMutexLocker lock(&override.mutex);
    if (!override.origin.isEmpty())
        return override.origin;
    const QString build = buildSiteBaseUrl();
    if (!build.isEmpty())
        return build;
    if (override.builtInOrigin.isEmpty() && override.serveBuiltIn) {
        const auto serve = override.serveBuiltIn;
        // The mutex is not recursive: setBuiltInCatalogueOrigin() called from the hook would
        // deadlock if it were still held. The pointer was copied above, while the lock protected
        // it.
        lock.unlock(); // serving sets the origin
        serve();
        lock.relock();
    }
    // Still empty when no hook is registered or the hook set no origin.
    return override.builtInOrigin;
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

bool buildCatalogueInForce()
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    // An override that merely repeats the build's origin counts as the build's catalogue.
    return override.origin.isEmpty() || override.origin == buildSiteBaseUrl();
}

bool builtInCatalogueInForce()
{
    return buildSiteBaseUrl().isEmpty() && buildCatalogueInForce();
}

void setBuiltInCatalogueOrigin(const QString& origin)
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    override.builtInOrigin = origin;
}

void whenBuiltInCatalogueFirstUsed(void (*serve)())
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    override.serveBuiltIn = serve;
}

bool isBuiltInCatalogueAddress(const QString& address)
{
    OriginOverride& override = originOverride();
    const QMutexLocker lock(&override.mutex);
    // The "/" keeps an origin ending in port 80 from matching one on port 8080. Without the empty
    // check, any address starting with "/" would match before the catalogue is served.
    return !override.builtInOrigin.isEmpty() && address.startsWith(override.builtInOrigin + QLatin1Char('/'));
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
    // The slug "sea" gives "/tag:sea/1/" after the origin.
    return siteBaseUrl() + QStringLiteral("/tag:") + *tagSlug + QStringLiteral("/1/");
}

QString searchAddress(const QString& trimmedQuery)
{
    return siteBaseUrl() + QStringLiteral("/?s=") + encodeQueryComponent(trimmedQuery);
}

QUrl parseAddress(const QString& address)
{
    // Strict mode rejects a malformed address instead of repairing it; an empty one is invalid
    // too, while a relative one passes.
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw PlatformError(url.errorString());
    return url;
}

} // namespace tideglass
