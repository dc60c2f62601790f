#pragma once
// The site's origin and every address the client builds from it.

#include <QString>
#include <QUrl>

#include <optional>

namespace tideglass {

// The site's origin in force: scheme and host, no path, no trailing "/". The
// build's own catalogue unless overridden: by --site, by the address the user
// stored (catalogue_address.h), by tests. Any thread.
QString siteBaseUrl();
// The build's origin; empty when the build's catalogue is the built-in one,
// which the program serves itself (repository/built_in_catalogue.h).
QString buildSiteBaseUrl();
// An empty origin goes back to the build's own.
void overrideSiteBaseUrl(const QString& origin);

// Whether the build's own catalogue is in force, and whether that is the
// built-in one.
bool buildCatalogueInForce();
bool builtInCatalogueInForce();
// Where the built-in catalogue is served, once it is.
void setBuiltInCatalogueOrigin(const QString& origin);
// What siteBaseUrl() runs, on the thread that asks, while the built-in
// catalogue is in force and not yet served; it is to serve it and set its
// origin.
void whenBuiltInCatalogueFirstUsed(void (*serve)());
// Whether the address is one of the built-in catalogue's while it is served.
bool isBuiltInCatalogueAddress(const QString& address);

// A site address made absolute: values that begin with "http" stay as they
// are, anything else gets the origin directly in front (no "/" added).
QString absoluteSiteUrl(const QString& value);

QString homePageAddress();
// The first page of the general listing, or of one tag's listing. The slug is
// put in as it is, without encoding of our own.
QString listingAddress(const std::optional<QString>& tagSlug);
// The search page for an already trimmed query.
QString searchAddress(const QString& trimmedQuery);

// A link's or an image's address as a browser requests it: the ends trimmed of
// spaces and control characters, tabs and line breaks dropped, and after the
// origin every character that may not stand in a URI (spaces, quotes, angle
// brackets, braces, non-ASCII letters, ...) percent-encoded from its UTF-8
// bytes. Escapes already there stay as they are; a backslash in the path is a
// "/", as browsers read it in http addresses.
QString escapedAsBrowsersDo(const QString& address);

// Parses an address just before its request; throws PlatformError when it is
// not a valid URI.
QUrl parseAddress(const QString& address);

} // namespace tideglass
