/*
 * Builds an HTML listing page of roughly a requested byte size from a header, numbered cards and a
 * footer. The unpadded parts are measured first, then the bytes still missing are shared out
 * evenly as filler text in the cards' descriptions. Nothing is random, so equal arguments give the
 * same page.
 */
#include "listing_page.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

const std::array<const char*, 12> words = {"Neon",  "Aurora", "Harbour", "Forest", "Desert",   "Nebula",
                                           "Rainy", "Street", "Ocean",   "Sakura", "Mountain", "Café"};

// Cycles through the twelve words, so 0 and 12 both give Neon. The é of Café takes two bytes,
// which makes byte and character counts differ.
QString word(int n)
{
    return QString::fromUtf8(words[size_t(n) % words.size()]);
}

QString header()
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Live wallpapers</title>"
        "<link rel=\"stylesheet\" href=\"/assets/site.css\"><script src=\"/assets/site.js\" defer></script>"
        "</head>\n<body class=\"listing\">\n<header class=\"site-header\"><a href=\"/\" class=\"logo\">"
        "Live wallpapers</a><nav class=\"tags\">");
    for (int i = 0; i < 24; ++i)
        html += QStringLiteral("<a href=\"/tag:%1/\">%2</a> ").arg(word(i).toLower(), word(i));
    html += QStringLiteral("</nav><form action=\"/\" method=\"get\"><input type=\"search\" name=\"s\"></form>"
                           "</header>\n<main class=\"grid\">\n");
    return html;
}

// One card; the padding stretches its meta description to fill the page.
QString card(int n, int padding)
{
    // The number keeps titles and slugs distinct when words repeat: 13 gives "Aurora Aurora 13"
    // and aurora-aurora-13.
    const QString title = word(n) + QLatin1Char(' ') + word(n / 12) + QStringLiteral(" %1").arg(n);
    const QString slug = title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    // Every third card is lazy-loaded: its image has only data-src.
    const QString image =
        n % 3 == 2 ? QStringLiteral("<img class=\"card__image lazy\" data-src=\"/previews/%1-640x360.jpg\"").arg(slug)
                   : QStringLiteral("<img class=\"card__image\" src=\"/previews/%1-640x360.jpg\"").arg(slug);
    // One arg() call fills all places in a single pass, so inserted text is not searched for
    // markers again. The filler sentence has 17 characters: a padding of 40 repeats it 40 / 17 + 1
    // = 3 times and cuts the 51 characters to 40.
    return QStringLiteral(
               "<article class=\"card\" data-id=\"%1\">\n"
               "  <a href=\"/%2/\" class=\"card__link\" title=\"%3\">\n"
               "    <figure class=\"card__figure\">%4 alt=\"%3 live wallpaper\" width=\"640\" height=\"360\""
               " loading=\"lazy\"></figure>\n"
               "    <div class=\"card__caption\"><h2 class=\"card__title\">%3</h2>\n"
               "      <div class=\"card__tags\"><span class=\"tag\">%5</span> <span class=\"tag\">%6</span>"
               " <span class=\"tag\">4K</span></div></div>\n"
               "  </a>\n"
               "  <div class=\"card__meta\"><span class=\"views\">%7 views</span> <span class=\"res\">3840x2160"
               "</span> <a href=\"/tag:%8/\" class=\"tag-link\">%5</a>\n"
               "    <p class=\"card__description\">%9</p></div>\n"
               "</article>\n")
        .arg(QString::number(n), slug, title, image, word(n), word(n + 5), QString::number(1000 + n * 37),
             word(n).toLower(), QStringLiteral("A looping scene. ").repeated(padding / 17 + 1).left(padding));
}

QString footer()
{
    QString html = QStringLiteral("</main>\n<nav class=\"pagination\">");
    for (int page = 1; page <= 10; ++page)
        html += QStringLiteral("<a href=\"/page/%1/\">%1</a> ").arg(page);
    // This link holds an image as the cards' links do, but bench_parse expects exactly one
    // wallpaper per entry, so the extraction must not count it.
    html += QStringLiteral("<a href=\"/page/2/\" class=\"next\"><img src=\"/assets/next.svg\" alt=\"\"></a></nav>\n"
                           "<footer><a href=\"/about/\">About</a> <a href=\"/privacy/\">Privacy</a> "
                           "<a href=\"https://social.example/walls\">Follow</a></footer>\n</body></html>\n");
    return html;
}

} // namespace

QByteArray generateListingPage(int entries, qsizetype targetBytes)
{
    const QByteArray frame = (header() + footer()).toUtf8();
    const qsizetype bareCards = [entries] {
        qsizetype bytes = 0;
        for (int n = 0; n < entries; ++n)
            bytes += card(n, 0).toUtf8().size();
        return bytes;
    }();
    // The filler is ASCII, so each character adds one byte. Rounding down leaves 1,000 entries up
    // to 999 bytes short of the target; a target below the bare size gives no padding. entries
    // must not be 0, as it divides.
    const int padding = int(std::max<qsizetype>(0, (targetBytes - frame.size() - bareCards) / entries));

    QString html = header();
    for (int n = 0; n < entries; ++n)
        html += card(n, padding);
    html += footer();
    return html.toUtf8();
}
