#pragma once
// Which page answers which address: the HTML side of the sample site, kept
// free of any server so that tests and benchmarks can call it directly.
// Previews and clips are served by the server itself.

#include "sample_catalogue.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tideglass::sample {

struct SiteRequest {
    QString path;                  // percent-decoded
    QHash<QString, QString> query; // decoded names and values
    QString origin;                // "http://127.0.0.1:PORT"
};

struct SitePage {
    int status = 200;
    QByteArray html;
};

// Listings and search results come in pages of this many wallpapers, as
// many pages as they fill (one page when they have none).
inline constexpr int wallpapersPerPage = 24;

SitePage respond(const SampleCatalogue& catalogue, const SiteRequest& request);

} // namespace tideglass::sample
