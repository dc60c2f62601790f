/*
 * Turns a decoded path and query into a status and an HTML page. respond() tests the path against
 * its patterns in a fixed order and hands it to the helper of the first match. Latest, tag and
 * search listings all go through listing(), which checks the page number, cuts out that page's
 * wallpapers and builds the page links with a callback, since each kind has its own address form.
 * A helper that finds nothing to show ends in the 404 page.
 */
#include "sample_routes.h"

#include "sample_pages.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace tideglass::sample {
namespace {

using PageHref = std::function<QString(int page)>;

SitePage notFound()
{
    return {404, renderNotFoundPage()};
}

// Rounds up: 240 wallpapers give 263 / 24 = 10 pages and 241 give 11. An empty list would give 0,
// which is raised to 1 so that its first page exists and can say that nothing was found.
int pageCountOf(const QList<SampleWallpaper>& wallpapers)
{
    return std::max<int>(1, int((wallpapers.size() + wallpapersPerPage - 1) / wallpapersPerPage));
}

// Gives no value for empty text, text that is not a number, numbers too large for int and pages
// outside 1 to pageCount.
std::optional<int> pageNumber(const QString& text, int pageCount)
{
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok || page < 1 || page > pageCount)
        return std::nullopt;
    return page;
}

QList<SampleWallpaper> wallpapersOnPage(const QList<SampleWallpaper>& wallpapers, int page)
{
    // The page must have passed pageNumber() first. Page 2 starts at index 24, and mid() returns a
    // shorter list when fewer than 24 remain.
    return wallpapers.mid(qsizetype(page - 1) * wallpapersPerPage, wallpapersPerPage);
}

// As many sites show them: the neighbours, the first and the last page by
// number, and "Previous" and "Next" links marked with their rel.
QList<PageLink> paginationLinks(int current, int pageCount, const PageHref& href)
{
    QList<PageLink> links;
    if (current > 1)
        links.append({href(current - 1), QStringLiteral("‹ Previous"), QStringLiteral("prev")});
    for (int page = 1; page <= pageCount; ++page) {
        // On page 5 of 10 this picks 1, 3, 4, 6, 7 and 10; the current page gets no link. A single
        // page yields no links at all.
        const bool named = page == 1 || page == pageCount || std::abs(page - current) <= 2;
        if (named && page != current)
            links.append({href(page), QString::number(page), {}});
    }
    if (current < pageCount)
        links.append({href(current + 1), QStringLiteral("Next ›"), QStringLiteral("next")});
    return links;
}

std::optional<SitePage> listing(const QString& heading, const QList<SampleWallpaper>& wallpapers,
                                const QString& pageText, const PageHref& href, const QString& origin)
{
    const int pageCount = pageCountOf(wallpapers);
    const std::optional<int> page = pageNumber(pageText, pageCount);
    if (!page)
        return std::nullopt;
    const QString pageHeading = *page == 1 ? heading : QString("%1 – page %2").arg(heading).arg(*page);
    const ListingView view{pageHeading, wallpapersOnPage(wallpapers, *page), paginationLinks(*page, pageCount, href),
                           origin};
    return SitePage{200, renderListingPage(view)};
}

// The encoder leaves spaces alone and they then become plus signs. A plus in the text is already
// %2B by that time, so the two stay distinct: "a b+c" becomes "a+b%2Bc".
QString queryComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
}

SitePage searchResults(const SampleCatalogue& catalogue, const SiteRequest& request)
{
    const QString query = request.query.value("s");
    auto href = [&](int n) { return "/?s=" + queryComponent(query) + "&page=" + QString::number(n); };
    // A missing page parameter means page 1, but one that is present and empty fails in
    // pageNumber() and gives a 404.
    return listing(QString("Search results for “%1”").arg(query.trimmed()), catalogue.search(query),
                   request.query.value("page", "1"), href, request.origin)
        .value_or(notFound());
}

SitePage generalListing(const SampleCatalogue& catalogue, const QString& pageText, const QString& origin)
{
    auto href = [](int n) { return "/page/" + QString::number(n) + u'/'; };
    return listing("Latest wallpapers", catalogue.wallpapers(), pageText, href, origin).value_or(notFound());
}

SitePage tagListing(const SampleCatalogue& catalogue, const QString& slug, const QString& pageText,
                    const QString& origin)
{
    const SampleTag* tag = catalogue.tagBySlug(slug);
    if (!tag)
        return notFound();
    const QString base = tagPath(*tag);
    // The number directly follows tagPath(), whose result must end in a slash for the link to
    // match tagListingPath. A tag address without a number arrives with an empty pageText and
    // counts as page 1.
    auto href = [&](int n) { return base + QString::number(n) + u'/'; };
    return listing("Tag: " + tag->name, catalogue.wallpapersWithTag(*tag), pageText.isEmpty() ? "1" : pageText, href,
                   origin)
        .value_or(notFound());
}

std::optional<SitePage> infoPage(const QString& path)
{
    static const QHash<QString, std::pair<QString, QString>> pages = {
        {"/about/", {"About", "A generated catalogue of live wallpapers for trying out Tideglass."}},
        {"/privacy/", {"Privacy", "This sample site keeps no records of its visitors."}},
        {"/contact/", {"Contact", "Nobody answers here: every page is generated."}},
    };
    // The whole path must match, slashes included. No value means that respond() goes on to try
    // the path as a wallpaper slug.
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
    // The order matters because singleSegmentPath also matches "/12/", "/tag:space/" and
    // "/about/", so it comes last; a wallpaper slug made only of digits could not be reached. A
    // match is final: "/99/" with 10 pages is a 404 and is not retried as a slug.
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
