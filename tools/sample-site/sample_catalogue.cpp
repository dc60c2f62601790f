/*
 * Builds the wallpapers in one pass from a fixed seed and answers queries by scanning them in
 * order. The handwritten entries come first and the rest get a random adjective, noun and tags;
 * each title is made unique before its slug is derived from it. A wallpaper's id is its index in
 * the list, which relatedTo depends on. Tags are compared by slug, and the path functions at the
 * end build their URLs from slugs too.
 */
#include "sample_catalogue.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <random>

namespace tideglass::sample {
namespace {

// Mixed case and in no alphabetical order: the app sorts categories itself,
// without regard to case.
const QList<SampleTag> allTags = {
    {"nature", "Nature & Forests"},
    {"city", "City Lights"},
    {"space", "Space"},
    {"anime", "anime"},
    {"beaches", "Beaches"},
    {"aurora", "aurora"},
    {"neon", "NEON"},
    {"abstract", "Abstract"},
    {"cars", "Cars"},
    {"ocean", "Ocean"},
    {"winter", "Winter"},
    {"café", "café"},
    {"games", "games"},
    {"rain", "rain"},
    {"fantasy", "Fantasy"},
    {"minimal", "Minimal"},
};

struct HandwrittenEntry {
    QString title;
    QStringList tagSlugs;
};

// Titles that exercise non-ASCII text, character references and the
// characters that a downloaded file's name must not hold.
const QList<HandwrittenEntry> handwrittenEntries = {
    {"Café Lumière", {"café", "city", "rain"}},
    {"Ночной город", {"city", "neon", "rain"}},
    {"Night Tram: Where Next?", {"city", "neon"}},
    {"The \"Glass\" Harbour", {"ocean", "minimal"}},
    {"Waves & Lanterns", {"ocean", "beaches"}},
    {"Aurora over Kessvik", {"aurora", "winter", "nature"}},
    {"桜の小道", {"nature", "anime"}},
    {"Über die Dünen", {"nature", "minimal"}},
    {"Señal de medianoche", {"space", "abstract"}},
    {"Slow Tide / Fast Moon", {"ocean", "space"}},
    {"Pixel Forest <Remix>", {"games", "nature"}},
    {"Drift*Star|Loop", {"abstract", "neon"}},
    {"Ember Fields", {"fantasy", "nature"}},
    {"Quiet Orbit ✦", {"space"}},
    {"Rally at Dusk", {"cars", "city"}},
};

const QStringList adjectives = {
    "Amber", "Silent", "Drifting", "Velvet", "Crimson", "Frozen", "Golden", "Hidden",
    "Lunar", "Misty",  "Electric", "Paper",  "Rusty",   "Solar",  "Violet", "Wild",
};
const QStringList nouns = {
    "Lagoon",  "Skyline", "Meadow",    "Comet",  "Harbour", "Canyon",    "Reef",     "Lantern",
    "Glacier", "Orchard", "Boulevard", "Nebula", "Dunes",   "Waterfall", "Koi Pond", "Circuit",
};

// With the seed fixed and values drawn in id order, a smaller catalogue is the beginning of a
// larger one. Changing the seed, the word lists or the number of draws renames the generated
// wallpapers and so moves their URLs.
constexpr std::mt19937::result_type catalogueSeed = 0x7146'1a55;

// Keeps ASCII letters and digits in lower case and turns each run of other characters into one
// hyphen: "Café Lumière" with id 0 becomes "cafe-lumiere-1".
QString slugFor(const QString& title, int id)
{
    QString slug;
    for (QChar c : title.normalized(QString::NormalizationForm_KD)) {
        if (c.isMark())
            continue; // accents split off by the decomposition: "é" becomes "e"
        if (c.unicode() < 128 && c.isLetterOrNumber())
            slug += c.toLower();
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    if (slug.endsWith(u'-'))
        slug.chop(1);
    // A title without ASCII letters or digits, such as "Ночной город" with id 1, becomes
    // "wallpaper-2". The number at the end keeps slugs distinct even where the titles reduce to
    // the same text.
    return (slug.isEmpty() ? QStringLiteral("wallpaper") : slug) + u'-' + QString::number(id + 1);
}

QList<SampleTag> tagsBySlug(const QStringList& slugs)
{
    QList<SampleTag> tags;
    for (const QString& slug : slugs) {
        auto tag = std::find_if(allTags.begin(), allTags.end(), [&](const SampleTag& t) { return t.slug == slug; });
        // Each slug of a handwritten entry must be listed in allTags, because the result is
        // dereferenced next; the assertion checks this only in builds that enable it.
        Q_ASSERT(tag != allTags.end());
        tags.append(*tag);
    }
    return tags;
}

// Uses the engine's raw output (fixed by the C++ standard) rather than
// a distribution, whose results differ between standard libraries.
qsizetype pick(std::mt19937& random, qsizetype count)
{
    return qsizetype(random() % std::mt19937::result_type(count));
}

QList<SampleTag> randomTags(std::mt19937& random)
{
    const qsizetype count = 1 + pick(random, 3);
    QList<SampleTag> tags;
    while (tags.size() < count) {
        const SampleTag& tag = allTags[pick(random, allTags.size())];
        // A tag already chosen is dropped and another drawn, so the number of draws varies. The
        // loop can end because allTags holds more distinct slugs than the three wanted at most.
        if (std::none_of(tags.begin(), tags.end(), [&](const SampleTag& t) { return t.slug == tag.slug; }))
            tags.append(tag);
    }
    return tags;
}

QString uniqueTitle(QString title, QHash<QString, int>& seenTitles)
{
    // A title not seen before starts at 0 and stays as it is; the second "Amber Lagoon" becomes
    // "Amber Lagoon 2", the third "Amber Lagoon 3".
    const int earlier = seenTitles[title]++;
    return earlier == 0 ? title : title + u' ' + QString::number(earlier + 1);
}

} // namespace

SampleCatalogue::SampleCatalogue(int wallpaperCount) : tags_(allTags)
{
    std::mt19937 random(catalogueSeed);
    QHash<QString, int> seenTitles;
    for (int id = 0; id < wallpaperCount; ++id) {
        SampleWallpaper wallpaper;
        wallpaper.id = id;
        if (id < handwrittenEntries.size()) {
            wallpaper.title = uniqueTitle(handwrittenEntries[id].title, seenTitles);
            wallpaper.tags = tagsBySlug(handwrittenEntries[id].tagSlugs);
        } else {
            // Separate statements fix the order of the two draws, which the operands of a single
            // expression would not.
            const QString& adjective = adjectives[pick(random, adjectives.size())];
            const QString& noun = nouns[pick(random, nouns.size())];
            wallpaper.title = uniqueTitle(adjective + u' ' + noun, seenTitles);
            wallpaper.tags = randomTags(random);
        }
        wallpaper.slug = slugFor(wallpaper.title, id);
        wallpapers_.append(wallpaper);
    }
}

const SampleTag* SampleCatalogue::tagBySlug(const QString& slug) const
{
    auto tag = std::find_if(tags_.begin(), tags_.end(), [&](const SampleTag& t) { return t.slug == slug; });
    // The pointer refers to the element in tags_ itself, so it must not outlive that list; null
    // means that no tag has this slug.
    return tag == tags_.end() ? nullptr : &*tag;
}

const SampleWallpaper* SampleCatalogue::wallpaperBySlug(const QString& slug) const
{
    auto wallpaper =
        std::find_if(wallpapers_.begin(), wallpapers_.end(), [&](const SampleWallpaper& w) { return w.slug == slug; });
    return wallpaper == wallpapers_.end() ? nullptr : &*wallpaper;
}

QList<SampleWallpaper> SampleCatalogue::wallpapersWithTag(const SampleTag& tag) const
{
    QList<SampleWallpaper> found;
    for (const SampleWallpaper& wallpaper : wallpapers_) {
        if (std::any_of(wallpaper.tags.begin(), wallpaper.tags.end(),
                        [&](const SampleTag& t) { return t.slug == tag.slug; }))
            found.append(wallpaper);
    }
    return found;
}

QList<SampleWallpaper> SampleCatalogue::search(const QString& query) const
{
    const QString text = query.trimmed();
    // An empty text is contained in every title, so without this a blank query would return the
    // whole catalogue.
    if (text.isEmpty())
        return {};
    // Tags match by their displayed name, not their slug: "forest" finds wallpapers tagged "Nature
    // & Forests". Case is ignored but accents count, so "cafe" does not match "café".
    auto matches = [&](const SampleWallpaper& wallpaper) {
        return wallpaper.title.contains(text, Qt::CaseInsensitive) ||
               std::any_of(wallpaper.tags.begin(), wallpaper.tags.end(),
                           [&](const SampleTag& t) { return t.name.contains(text, Qt::CaseInsensitive); });
    };
    QList<SampleWallpaper> found;
    std::copy_if(wallpapers_.begin(), wallpapers_.end(), std::back_inserter(found), matches);
    return found;
}

QList<SampleWallpaper> SampleCatalogue::relatedTo(const SampleWallpaper& wallpaper) const
{
    constexpr qsizetype stripLength = 4;
    QList<SampleWallpaper> related;
    // Takes the next four ids, wrapping at the end: of 10 wallpapers, id 8 gets 9, 0, 1 and 2.
    // Stopping below the list's size keeps a small catalogue from repeating entries or relating a
    // wallpaper to itself; of 3, id 2 gets 0 and 1.
    for (qsizetype step = 1; step <= stripLength && step < wallpapers_.size(); ++step)
        related.append(wallpapers_[(wallpaper.id + step) % wallpapers_.size()]);
    return related;
}

QString tagPath(const SampleTag& tag)
{
    // Percent-encoding leaves only ASCII, so reading it as Latin-1 loses nothing; "café" gives
    // "/tag:caf%C3%A9/".
    return "/tag:" + QString::fromLatin1(QUrl::toPercentEncoding(tag.slug)) + u'/';
}

QString detailPath(const SampleWallpaper& wallpaper)
{
    // Needs no encoding, as slugFor yields only ASCII letters, digits and hyphens.
    return u'/' + wallpaper.slug + u'/';
}

QString previewPath(const SampleWallpaper& wallpaper)
{
    return "/previews/" + wallpaper.slug + ".jpg";
}

QString clipPath(const SampleWallpaper& wallpaper, ClipQuality quality)
{
    const QString folder = quality == ClipQuality::Hd ? QStringLiteral("hd") : QStringLiteral("4k");
    return "/dl/" + folder + u'/' + wallpaper.slug + ".mp4";
}

} // namespace tideglass::sample
