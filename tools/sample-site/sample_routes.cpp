#include "sample_routes.h"

#include "sample_pages.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>

namespace tideglass::sample {
namespace {

using PageHref = std::function<QString(int page)>;

SitePage notFound()
{
    return {404, renderNotFoundPage()};
}

std::optional<int> pageNumber(const QString& text)
{
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok || page < 1 || page > listingPageCount)
        return std::nullopt;
    return page;
}

QList<SampleWallpaper> rotatedForPage(QList<SampleWallpaper> wallpapers, int page)
{
    if (!wallpapers.isEmpty()) {
        const qsizetype shift = (page - 1) * wallpapers.size() / listingPageCount;
        std::rotate(wallpapers.begin(), wallpapers.begin() + shift, wallpapers.end());
    }
    return wallpapers;
}

QList<PageLink> paginationLinks(int current, const PageHref& href)
{
    QList<PageLink> links;
    if (current > 1)
        links.append({href(current - 1), QStringLiteral("‹ Previous")});
    for (int page = 1; page <= listingPageCount; ++page) {
        if (page != current)
            links.append({href(page), QString::number(page)});
    }
    if (current < listingPageCount)
        links.append({href(current + 1), QStringLiteral("Next ›")});
    return links;
}

SitePage listing(const QString& heading, const QList<SampleWallpaper>& wallpapers, int page, const PageHref& href,
                 const QString& origin)
{
    const QString pageHeading = page == 1 ? heading : QString("%1 – page %2").arg(heading).arg(page);
    const ListingView view{pageHeading, rotatedForPage(wallpapers, page), paginationLinks(page, href), origin};
    return {200, renderListingPage(view)};
}

QString queryComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
}

SitePage searchResults(const SampleCatalogue& catalogue, const SiteRequest& request)
{
    const QString query = request.query.value("s");
    const std::optional<int> page = pageNumber(request.query.value("page", "1"));
    if (!page)
        return notFound();
    auto href = [&](int n) { return "/?s=" + queryComponent(query) + "&page=" + QString::number(n); };
    return listing(QString("Search results for “%1”").arg(query.trimmed()), catalogue.search(query), *page, href,
                   request.origin);
}

SitePage generalListing(const SampleCatalogue& catalogue, const QString& pageText, const QString& origin)
{
    const std::optional<int> page = pageNumber(pageText);
    if (!page)
        return notFound();
    auto href = [](int n) { return "/page/" + QString::number(n) + u'/'; };
    return listing("Latest wallpapers", catalogue.wallpapers(), *page, href, origin);
}

SitePage tagListing(const SampleCatalogue& catalogue, const QString& slug, const QString& pageText,
                    const QString& origin)
{
    const SampleTag* tag = catalogue.tagBySlug(slug);
    const std::optional<int> page = pageNumber(pageText.isEmpty() ? QStringLiteral("1") : pageText);
    if (!tag || !page)
        return notFound();
    const QString base = tagPath(*tag);
    auto href = [&](int n) { return base + QString::number(n) + u'/'; };
    return listing("Tag: " + tag->name, catalogue.wallpapersWithTag(*tag), *page, href, origin);
}

std::optional<SitePage> infoPage(const QString& path)
{
    static const QHash<QString, std::pair<QString, QString>> pages = {
        {"/about/", {"About", "A generated catalogue of live wallpapers for trying out Tideglass."}},
        {"/privacy/", {"Privacy", "This sample site keeps no records of its visitors."}},
        {"/contact/", {"Contact", "Nobody answers here: every page is generated."}},
    };
    const auto page = pages.constFind(path);
    if (page == pages.constEnd())
        return std::nullopt;
    return SitePage{200, renderInfoPage(page->first, page->second)};
}

SitePage detailPage(const SampleCatalogue& catalogue, const QString& slug, const QString& origin)
{
    const SampleWallpaper* wallpaper = catalogue.wallpaperBySlug(slug);
    if (!wallpaper)
        return notFound();
    return {200, renderDetailPage(*wallpaper, catalogue.relatedTo(*wallpaper), origin)};
}

} // namespace

SitePage respond(const SampleCatalogue& catalogue, const SiteRequest& request)
{
    static const QRegularExpression generalListingPath(R"(^/(?:page/)?(\d+)/$)");
    static const QRegularExpression tagListingPath(R"(^/tag:([^/]+)/(?:(\d+)/)?$)");
    static const QRegularExpression singleSegmentPath(R"(^/([^/]+)/$)");

    const QString& path = request.path;
    if (path == "/")
        return request.query.contains("s") ? searchResults(catalogue, request)
                                           : SitePage{200, renderHomePage(catalogue)};
    if (const auto match = generalListingPath.match(path); match.hasMatch())
        return generalListing(catalogue, match.captured(1), request.origin);
    if (const auto match = tagListingPath.match(path); match.hasMatch())
        return tagListing(catalogue, match.captured(1), match.captured(2), request.origin);
    if (std::optional<SitePage> page = infoPage(path))
        return *page;
    if (const auto match = singleSegmentPath.match(path); match.hasMatch())
        return detailPage(catalogue, match.captured(1), request.origin);
    return notFound();
}

} // namespace tideglass::sample
