#pragma once
// HTML pages of the sample site, rendered from the catalogue. Pure functions:
// the same input always gives the same bytes (UTF-8).

#include "sample_catalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tideglass::sample {

struct PageLink {
    QString href;
    QString text;
    QString rel; // empty: none
};

struct ListingView {
    QString heading;
    QList<SampleWallpaper> entries;
    QList<PageLink> pagination;
    // The origin that some entries put in front of their preview address,
    // as sites with a separate image host do.
    QString origin;
};

QByteArray renderHomePage(const SampleCatalogue& catalogue);
QByteArray renderListingPage(const ListingView& listing);
QByteArray renderDetailPage(const SampleWallpaper& wallpaper, const QList<SampleWallpaper>& related,
                            const QString& origin);
QByteArray renderInfoPage(const QString& heading, const QString& text);
QByteArray renderNotFoundPage();

} // namespace tideglass::sample
