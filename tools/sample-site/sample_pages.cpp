#include "sample_pages.h"

namespace tideglass::sample {
namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString link(const QString& href, const QString& text, const QString& attributes = {})
{
    return QString("<a href=\"%1\"%2>%3</a>").arg(escaped(href), attributes, escaped(text));
}

QString tagLink(const SampleTag& tag)
{
    return link(tagPath(tag), tag.name);
}

QString siteHeader()
{
    return R"(<header class="site-header">
<a href="/" class="logo">Tideglass&nbsp;Sample</a>
<nav class="main-nav">
<a href="/1/">Latest</a>
<a href="/tag:nature/">Nature</a>
<a href="/tag:space/">Space</a>
<a href="/about/">About</a>
</nav>
<form class="search" action="/" method="get"><input type="search" name="s" placeholder="Search wallpapers&hellip;"></form>
</header>
)";
}

// The footer links to a tag under a second name: the first link of a slug
// names the category.
QString siteFooter()
{
    return R"(<footer class="site-footer">
<a href="/about/">About</a> &middot; <a href="/privacy/">Privacy</a> &middot; <a href="/contact/">Contact</a>
&middot; <a href="/tag:city/">Cities</a> &middot; <a href="/1/">All wallpapers</a>
<p>&copy; Tideglass sample catalogue &ndash; generated content, free to use for testing.</p>
</footer>
)";
}

QByteArray document(const QString& title, const QString& main)
{
    QString html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + escaped(title) + " &ndash; Tideglass Sample</title>\n</head>\n<body>\n";
    html += siteHeader();
    html += "<main>\n" + main + "</main>\n";
    html += siteFooter();
    html += "</body>\n</html>\n";
    return html.toUtf8();
}

// Three ways of giving the preview, as listing pages in the wild do: a plain
// src, a lazy-loaded data-src without src, and an absolute address.
QString previewImage(const SampleWallpaper& wallpaper, const QString& origin)
{
    const QString alt = escaped(wallpaper.title);
    const QString path = escaped(previewPath(wallpaper));
    if (wallpaper.id % 10 == 4)
        return QString("<img src=\"%1%2\" alt=\"%3\" width=\"480\" height=\"600\">").arg(escaped(origin), path, alt);
    if (wallpaper.id % 3 == 1)
        return QString("<img class=\"lazy\" data-src=\"%1\" alt=\"%2\" width=\"480\" height=\"600\">").arg(path, alt);
    return QString("<img src=\"%1\" alt=\"%2\" width=\"480\" height=\"600\" loading=\"lazy\">").arg(path, alt);
}

QString tagLabels(const SampleWallpaper& wallpaper)
{
    QString labels;
    for (const SampleTag& tag : wallpaper.tags)
        labels += "<span class=\"tag\">" + escaped(tag.name) + "</span>\n";
    return labels;
}

// Details beside the card's link, as listing pages carry them: they make a
// listing about as heavy per entry as a real one.
QString cardMeta(const SampleWallpaper& wallpaper)
{
    const int likes = 3 + wallpaper.id * 37 % 500;
    return QString("<div class=\"card-meta\"><span class=\"resolution\">3840&times;2160</span>\n"
                   "<span class=\"duration\">0:03</span>\n"
                   "<button class=\"like\" type=\"button\" aria-label=\"Like\" data-wallpaper=\"%1\">"
                   "<svg viewBox=\"0 0 24 24\" width=\"16\" height=\"16\" aria-hidden=\"true\">"
                   "<path d=\"M12 2l3 7h7l-5.5 4.5 2 7.5-6.5-4.5-6.5 4.5 2-7.5L2 9h7z\"/></svg>"
                   " <span class=\"likes\">%2</span></button></div>\n")
        .arg(wallpaper.id)
        .arg(likes);
}

// A card whose link holds only the image: the title comes from the link's
// title attribute, and the tags stand outside the link.
QString imageOnlyCard(const SampleWallpaper& wallpaper, const QString& origin)
{
    QString card = QString("<article class=\"card\" data-id=\"%1\">\n").arg(wallpaper.id);
    card += QString("<a href=\"%1\" class=\"card-link\" title=\"%2\">%3</a>\n")
                .arg(escaped(detailPath(wallpaper)), escaped(wallpaper.title), previewImage(wallpaper, origin));
    card += "<div class=\"card-caption\">" + escaped(wallpaper.title) + "\n";
    for (const SampleTag& tag : wallpaper.tags)
        card += tagLink(tag) + "\n";
    card += "</div>\n" + cardMeta(wallpaper) + "</article>\n";
    return card;
}

// The usual card: image, caption and tag labels inside one link. Some cards
// carry an empty badge and the first tag twice; some end with a link to
// their first tag, which the HTML parser moves out of the card's link.
QString card(const SampleWallpaper& wallpaper, const QString& origin)
{
    if (wallpaper.id % 13 == 12)
        return imageOnlyCard(wallpaper, origin);
    const bool badged = wallpaper.id % 6 == 5 && !wallpaper.tags.isEmpty();
    const bool endsWithTagLink = wallpaper.id % 7 == 3 && !wallpaper.tags.isEmpty();
    QString card = QString("<article class=\"card\" data-id=\"%1\">\n").arg(wallpaper.id);
    card += "<a href=\"" + escaped(detailPath(wallpaper)) + "\" class=\"card-link\">\n";
    card += previewImage(wallpaper, origin) + "\n";
    card += "<h2 class=\"card-title\">" + escaped(wallpaper.title) + "</h2>\n";
    if (badged)
        card += "<span class=\"badge\"></span>\n<span class=\"category\">" + escaped(wallpaper.tags.first().name) +
                "</span>\n";
    card += tagLabels(wallpaper);
    if (endsWithTagLink)
        card += link(tagPath(wallpaper.tags.first()), wallpaper.tags.first().name, " class=\"more\"") + "\n";
    card += "</a>\n";
    card += cardMeta(wallpaper) + "</article>\n";
    return card;
}

QString cardGrid(const QList<SampleWallpaper>& wallpapers, const QString& origin)
{
    QString grid = "<div class=\"grid\">\n";
    for (const SampleWallpaper& wallpaper : wallpapers)
        grid += card(wallpaper, origin);
    return grid + "</div>\n";
}

QString pagination(const QList<PageLink>& links)
{
    if (links.isEmpty())
        return {};
    QString nav = "<nav class=\"pagination\">\n";
    for (const PageLink& page : links)
        nav += link(page.href, page.text, page.rel.isEmpty() ? QString() : " rel=\"" + page.rel + "\"") + "\n";
    return nav + "</nav>\n";
}

QString tagCloud(const QList<SampleTag>& tags)
{
    QString cloud = "<ul class=\"tag-cloud\">\n";
    for (const SampleTag& tag : tags) {
        cloud += "<li>";
        if (tag.slug == "ocean") // an icon-only link before the named one
            cloud += "<a href=\"" + escaped(tagPath(tag)) + "\" class=\"icon\"><i class=\"icon-wave\"></i></a> ";
        cloud += tagLink(tag) + "</li>\n";
    }
    return cloud + "</ul>\n";
}

// Link texts differ from wallpaper to wallpaper in case, wording and order.
// Each pair keeps the app's first-match rule ("4k" for 4K, "hd" for HD)
// pointing at the right file: a 4K label holding "hd" ("UHD") comes after
// the HD link.
struct DownloadLabels {
    bool hdFirst;
    QString hd;
    QString uhd;
};

const QList<DownloadLabels> downloadLabelVariants = {
    {true, "Download HD", "Download 4K"},
    {false, "HD 720p", "4K 2160p"},
    {true, "download hd 720p", "4k UHD"},
    {false, "<i class=\"icon-download\"></i> Download HD", "<i class=\"icon-download\"></i> DOWNLOAD <b>4K</b>"},
    {true, "HD", "4k Ultra HD"},
};

QString downloadLinks(const SampleWallpaper& wallpaper)
{
    const DownloadLabels& labels = downloadLabelVariants[wallpaper.id % downloadLabelVariants.size()];
    const QString hd =
        "<a href=\"" + escaped(clipPath(wallpaper, ClipQuality::Hd)) + "\" class=\"button\">" + labels.hd + "</a>\n";
    const QString uhd = "<a href=\"" + escaped(clipPath(wallpaper, ClipQuality::Uhd4k)) + "\" class=\"button\">" +
                        labels.uhd + "</a>\n";
    return "<div class=\"downloads\">\n" + (labels.hdFirst ? hd + uhd : uhd + hd) + "</div>\n";
}

} // namespace

QByteArray renderHomePage(const SampleCatalogue& catalogue)
{
    QString main = "<h1>Live wallpapers in HD &amp; 4K</h1>\n"
                   "<p>Browse by tag, or see <a href=\"/1/\">the latest wallpapers</a>.</p>\n";
    main += "<section class=\"tags\">\n<h2>Popular tags</h2>\n" + tagCloud(catalogue.tags()) + "</section>\n";
    return document("Home", main);
}

QByteArray renderListingPage(const ListingView& listing)
{
    QString main = "<h1>" + escaped(listing.heading) + "</h1>\n";
    main += listing.entries.isEmpty() ? QString("<p class=\"empty\">No wallpapers found.</p>\n")
                                      : cardGrid(listing.entries, listing.origin);
    main += pagination(listing.pagination);
    return document(listing.heading, main);
}

QByteArray renderDetailPage(const SampleWallpaper& wallpaper, const QList<SampleWallpaper>& related,
                            const QString& origin)
{
    QString main = "<article class=\"wallpaper\">\n<h1>" + escaped(wallpaper.title) + "</h1>\n";
    main += QString("<figure class=\"preview\"><img src=\"%1\" alt=\"%2\" width=\"960\" height=\"1200\"></figure>\n")
                .arg(escaped(previewPath(wallpaper)), escaped(wallpaper.title));
    main += "<p class=\"tags\">Tags:";
    for (const SampleTag& tag : wallpaper.tags)
        main += u' ' + tagLink(tag);
    main += "</p>\n" + downloadLinks(wallpaper) + "</article>\n";
    if (!related.isEmpty())
        main += "<section class=\"related\">\n<h2>More like this</h2>\n" + cardGrid(related, origin) + "</section>\n";
    return document(wallpaper.title, main);
}

QByteArray renderInfoPage(const QString& heading, const QString& text)
{
    return document(heading, "<h1>" + escaped(heading) + "</h1>\n<p>" + escaped(text) + "</p>\n");
}

QByteArray renderNotFoundPage()
{
    return document("Not found",
                    "<h1>Not found</h1>\n<p>There is no such page. Try the <a href=\"/\">home page</a>.</p>\n");
}

} // namespace tideglass::sample
