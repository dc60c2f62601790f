#pragma once
// The sample catalogue: a fixed, seeded set of tags and wallpapers that the
// sample site renders into pages. The same wallpaper count always gives the
// same catalogue, and a larger catalogue starts with the entries of a smaller one.

#include <QList>
#include <QString>

namespace tideglass::sample {

struct SampleTag {
    QString slug; // as the server sees it in a decoded path
    QString name;
};

struct SampleWallpaper {
    int id = 0;
    QString slug;
    QString title;
    QList<SampleTag> tags;
};

enum class ClipQuality { Hd, Uhd4k };

class SampleCatalogue {
public:
    static constexpr int defaultWallpaperCount = 240;

    explicit SampleCatalogue(int wallpaperCount = defaultWallpaperCount);

    const QList<SampleTag>& tags() const { return tags_; }
    const QList<SampleWallpaper>& wallpapers() const { return wallpapers_; }

    const SampleTag* tagBySlug(const QString& slug) const;
    const SampleWallpaper* wallpaperBySlug(const QString& slug) const;

    QList<SampleWallpaper> wallpapersWithTag(const SampleTag& tag) const;
    // Wallpapers whose title or one of whose tag names contains the query,
    // without regard to case. A blank query finds nothing.
    QList<SampleWallpaper> search(const QString& query) const;
    // A few other wallpapers for a detail page's "more like this" strip.
    QList<SampleWallpaper> relatedTo(const SampleWallpaper& wallpaper) const;

private:
    QList<SampleTag> tags_;
    QList<SampleWallpaper> wallpapers_;
};

// Site paths, as they appear in hrefs (percent-encoded where needed).
QString tagPath(const SampleTag& tag);
QString detailPath(const SampleWallpaper& wallpaper);
QString previewPath(const SampleWallpaper& wallpaper);
QString clipPath(const SampleWallpaper& wallpaper, ClipQuality quality);

} // namespace tideglass::sample
