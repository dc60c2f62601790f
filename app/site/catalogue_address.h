#pragma once
// The catalogue's address as the user chooses it: `--site ORIGIN` on the
// command line, else the address stored in the settings (key
// catalogue/address; the registry under HKCU on Windows, the XDG config
// folder elsewhere), else the build's own origin.

#include <QString>

#include <optional>

namespace tideglass {

// The http or https origin that text names ("https://walls.example:8443",
// a trailing "/" allowed), without the trailing "/"; none for anything else:
// another scheme, no host, a path, a query, a fragment or a user name.
std::optional<QString> originOf(const QString& text);

// The address stored in the settings, when there is a valid one.
std::optional<QString> storedCatalogueAddress();
void storeCatalogueAddress(const QString& origin);
void forgetCatalogueAddress();

// Puts the origin in force at start: commandLineSite (--site) when given,
// else the stored address, else the build's own. Returns false, and changes
// nothing, when commandLineSite is not an http or https origin.
bool applyCatalogueAddress(const std::optional<QString>& commandLineSite);

} // namespace tideglass
