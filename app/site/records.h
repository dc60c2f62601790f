#pragma once
// The catalogue records read from the site's pages. Immutable values: only the
// repository makes them, and nothing changes them afterwards.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tideglass {

// One category of the site (a tag). The slug is its identity.
class Category {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString slug READ slug CONSTANT)

public:
    Category() = default;
    Category(QString name, QString slug) : name_(std::move(name)), slug_(std::move(slug)) {}

    const QString& name() const { return name_; }
    const QString& slug() const { return slug_; }

    friend bool operator==(const Category&, const Category&) = default;

private:
    QString name_;
    QString slug_;
};

// One entry of a listing or of search results.
class Wallpaper {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString pageUrl READ pageUrl CONSTANT)
    Q_PROPERTY(QString thumbnailUrl READ thumbnailUrl CONSTANT)
    Q_PROPERTY(QStringList tags READ tags CONSTANT)

public:
    Wallpaper() = default;
    Wallpaper(QString title, QString pageUrl, QString thumbnailUrl, QStringList tags)
        : title_(std::move(title)), pageUrl_(std::move(pageUrl)), thumbnailUrl_(std::move(thumbnailUrl)),
          tags_(std::move(tags))
    {
    }

    const QString& title() const { return title_; }
    const QString& pageUrl() const { return pageUrl_; }
    const QString& thumbnailUrl() const { return thumbnailUrl_; }
    const QStringList& tags() const { return tags_; }

    friend bool operator==(const Wallpaper&, const Wallpaper&) = default;

private:
    QString title_;
    QString pageUrl_;
    QString thumbnailUrl_;
    QStringList tags_;
};

} // namespace tideglass

Q_DECLARE_METATYPE(tideglass::Category)
Q_DECLARE_METATYPE(tideglass::Wallpaper)
