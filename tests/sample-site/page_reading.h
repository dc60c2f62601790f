#pragma once
// Reads the sample site's pages the way the app reads the real site's: an
// HTML5 parse, then links picked by their href prefix. Kept independent of
// the app's own scraper so that these tests check the pages, not the client.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct LinkOnPage {
    QString href;
    QString text; // all text beneath the link, untrimmed
};

struct ListedWallpaper {
    QString href;
    QString title;
    QString image; // src, else data-src, of the first img in the link
    QStringList tags;
};

QList<LinkOnPage> linksStartingWith(const QByteArray& html, const QString& prefix);
QList<ListedWallpaper> listedWallpapers(const QByteArray& html);
