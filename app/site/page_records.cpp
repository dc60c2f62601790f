/*
 * Reads the parsed page tree through CSS selectors and copies what it finds into records or
 * address strings. A link that lacks a needed part, such as a name or a picture, is skipped, and
 * only a page with no download link makes a function here throw. Hrefs are told apart by their
 * leading path, and those of entries and next pages are escaped before they become absolute
 * addresses.
 */
#include "page_records.h"

#include "core/failure.h"
#include "core/text.h"
#include "css_selector.h"
#include "site_address.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

namespace tideglass {
namespace {

const CssSelector& tagLinks()
{
    // Parsed on the first call and shared by later ones; C++ makes this initialisation
    // thread-safe, so parses on several threads may call it. The other selector functions work the
    // same way.
    static const CssSelector selector(R"(a[href^="/tag:"])");
    return selector;
}

const CssSelector& siteLinks()
{
    static const CssSelector selector(R"(a[href^="/"])");
    return selector;
}

const CssSelector& images()
{
    static const CssSelector selector("img");
    return selector;
}

const CssSelector& tagLabels()
{
    static const CssSelector selector("span, a");
    return selector;
}

const CssSelector& nextLinks()
{
    static const CssSelector selector(R"(a[rel~="next"][href])");
    return selector;
}

const CssSelector& linksWithHref()
{
    static const CssSelector selector("a[href]");
    return selector;
}

const CssSelector& downloadLinks()
{
    static const CssSelector selector(R"(a[href^="/dl/"])");
    return selector;
}

QString slugFromTagHref(QString href)
{
    // The tagLinks() selector guarantees the prefix, so indexOf finds it at 0 and five characters
    // go: "/tag:sea/" becomes "sea/", then "sea" once the slashes are removed.
    href.remove(href.indexOf(QLatin1String("/tag:")), 5);
    return href.remove(QLatin1Char('/'));
}

bool passes(const QString& href, EntryFilter filter)
{
    if (href.isEmpty() || href.startsWith(QLatin1String("/tag:")) || href.startsWith(QLatin1String("/page/")))
        return false;
    return filter != EntryFilter::Search || !href.startsWith(QLatin1String("/?"));
}

QString entryTitle(const HtmlNode* link)
{
    QString text = trimmed(elementText(link));
    if (!text.isEmpty())
        return text;
    // The default stands in only when there is no title attribute at all.
    return attribute(link, "title").value_or(QStringLiteral("Wallpaper"));
}

// The first image's src, else its data-src; a present but empty src counts.
std::optional<QString> entryImage(const HtmlNode* link)
{
    const HtmlNode* image = images().selectFirstIn(link);
    if (!image)
        return std::nullopt;
    if (auto source = attribute(image, "src"))
        return source;
    return attribute(image, "data-src");
}

QStringList entryTags(const HtmlNode* link)
{
    QStringList tags;
    QSet<QString> seen; // a link may hold any number of labels
    for (const HtmlNode* label : tagLabels().selectIn(link)) {
        QString text = trimmed(elementText(label));
        if (!text.isEmpty() && !seen.contains(text)) {
            // The set takes its copy first, because the move below gives the text away. Labels
            // "Sea", "Sky", "Sea" yield "Sea", "Sky".
            seen.insert(text);
            tags.append(std::move(text));
        }
    }
    return tags;
}

// The href of the first rel="next" link, else of the numbered link.
std::optional<QString> nextPageHref(const HtmlNode* root, int nextNumber)
{
    for (const HtmlNode* link : nextLinks().selectIn(root)) {
        QString href = trimmed(attribute(link, "href").value_or(QString()));
        if (!href.isEmpty())
            return href;
    }
    const QString number = QString::number(nextNumber);
    for (const HtmlNode* link : linksWithHref().selectIn(root)) {
        // A link with a picture is an entry whose title may happen to be a number, so it cannot
        // count as the pager's link.
        if (!images().selectFirstIn(link) && trimmed(elementText(link)) == number)
            return attribute(link, "href");
    }
    return std::nullopt;
}

} // namespace

QList<Category> categoriesFromHomePage(const HtmlDocument& page)
{
    QList<Category> categories;
    QSet<QString> seenSlugs;
    for (const HtmlNode* link : tagLinks().selectIn(page.root())) {
        QString name = trimmed(elementText(link));
        // Checked before the slug is recorded, so a link without text does not keep out a later,
        // named link to the same tag.
        if (name.isEmpty())
            continue;
        QString slug = slugFromTagHref(attribute(link, "href").value_or(QString()));
        if (slug.isEmpty() || seenSlugs.contains(slug))
            continue;
        seenSlugs.insert(slug);
        categories.append(Category(std::move(name), std::move(slug)));
    }
    // Stable, so names that differ only in case keep their page order.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const Category& a, const Category& b) { return a.name().toLower() < b.name().toLower(); });
    return categories;
}

QList<Wallpaper> wallpapersFromPage(const HtmlDocument& page, EntryFilter filter)
{
    QList<Wallpaper> wallpapers;
    for (const HtmlNode* link : siteLinks().selectIn(page.root())) {
        const QString href = attribute(link, "href").value_or(QString());
        if (!passes(href, filter))
            continue;
        const std::optional<QString> image = entryImage(link);
        // This also drops the text links that passes() lets through, such as menu entries or a
        // numbered "/2/".
        if (!image || image->isEmpty())
            continue;
        // The selector guarantees a leading "/", so the page's href joins straight onto the
        // origin; an image may name another host and goes through absoluteSiteUrl.
        wallpapers.append(Wallpaper(entryTitle(link), siteBaseUrl() + escapedAsBrowsersDo(href),
                                    absoluteSiteUrl(escapedAsBrowsersDo(*image)), entryTags(link)));
    }
    return wallpapers;
}

std::optional<QString> nextPageAddress(const HtmlDocument& page, const QString& pageAddress, int pageNumber)
{
    const std::optional<QString> href = nextPageHref(page.root(), pageNumber + 1);
    if (!href)
        return std::nullopt;
    const QUrl link(escapedAsBrowsersDo(*href));
    // Resolving handles relative hrefs too: "../2/" on a page at "/1/" gives "/2/". FullyEncoded
    // keeps the escapes in the result.
    return QUrl(pageAddress).resolved(link).toString(QUrl::FullyEncoded);
}

QString downloadLinkHref(const HtmlDocument& page, bool is4k)
{
    const std::vector<const HtmlNode*> links = downloadLinks().selectIn(page.root());
    if (links.empty())
        throw AppException(QStringLiteral("No download link found"));
    const QLatin1String wanted = is4k ? QLatin1String("4k") : QLatin1String("hd");
    const auto chosen = std::find_if(links.begin(), links.end(), [wanted](const HtmlNode* link) {
        return elementText(link).toLower().contains(wanted);
    });
    // When no link's text names the quality, the first download link is taken, so the result may
    // be of another quality. The href is returned as the page has it, neither escaped nor made
    // absolute.
    return attribute(chosen != links.end() ? *chosen : links.front(), "href").value_or(QString());
}

} // namespace tideglass
