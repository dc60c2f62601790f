#include "wallpapers_pane_state.h"

#include "core/text.h"
#include "pending_task.h"
#include "records_qml.h"
#include "repository/clipvale_repository.h"

#include <algorithm>
#include <cmath>

namespace tideglass::ui {
namespace {

std::optional<QString> slugOf(const QVariant& category)
{
    if (category.isNull() || !category.canConvert<Category>())
        return std::nullopt;
    return category.value<Category>().slug();
}

QVariant wallpaperList(const QList<Wallpaper>& wallpapers)
{
    return toVariantList(wallpapers);
}

} // namespace

WallpapersPaneState::WallpapersPaneState(QObject* parent) : QObject(parent)
{
    connect(this, &WallpapersPaneState::categoryChanged, this, &WallpapersPaneState::headerChanged);
    connect(this, &WallpapersPaneState::searchQueryChanged, this, &WallpapersPaneState::headerChanged);
}

QVariant WallpapersPaneState::category() const
{
    return categoryValue_.value_or(QVariant());
}

void WallpapersPaneState::setCategory(const QVariant& category)
{
    const bool first = !categoryValue_;
    const bool changed = first || slugOf(*categoryValue_) != slugOf(category);
    categoryValue_ = category;
    emit categoryChanged();
    // Categories are compared by slug; with search text entered a new category
    // changes nothing that is shown until the search is cleared.
    if (!first && changed && !searching() && wallpapers_)
        fetchListing();
}

void WallpapersPaneState::setSearchQuery(const QString& text)
{
    if (text == searchQuery_)
        return;
    searchQuery_ = text;
    emit searchQueryChanged();
}

bool WallpapersPaneState::searching() const
{
    return !trimmed(searchQuery_).isEmpty();
}

QString WallpapersPaneState::title() const
{
    if (searching())
        return QStringLiteral("Search: \"") + searchQuery_ + QStringLiteral("\"");
    const std::optional<QString> slug = slugOf(category());
    return slug ? category().value<Category>().name() : QStringLiteral("All wallpapers");
}

QString WallpapersPaneState::chipLabel() const
{
    return slugOf(category()).value_or(QStringLiteral("featured"));
}

QString WallpapersPaneState::emptyText() const
{
    if (searching())
        return QStringLiteral("No wallpapers found for \"") + searchQuery_ + QStringLiteral("\".");
    return QStringLiteral("No wallpapers found for this category.");
}

void WallpapersPaneState::onFirstShown()
{
    fetchListing();
}

void WallpapersPaneState::onSearchSubmitted(const QString& text)
{
    emit searchChanged(text);
    setSearchQuery(text);
    if (trimmed(text).isEmpty())
        fetchListing();
    else
        fetchSearch(text);
}

void WallpapersPaneState::onClear()
{
    emit searchChanged(QString());
    setSearchQuery(QString());
    fetchListing();
}

int WallpapersPaneState::columnsFor(qreal windowWidth)
{
    return std::clamp(int(std::floor(windowWidth / 320.0)), 2, 5);
}

void WallpapersPaneState::onRetry()
{
    if (lastRequest_.search)
        fetchSearch(lastRequest_.text);
    else
        fetchListingOf(lastRequest_.tagSlug);
}

void WallpapersPaneState::fetchListing()
{
    fetchListingOf(slugOf(category()));
}

void WallpapersPaneState::fetchListingOf(const std::optional<QString>& tagSlug)
{
    const ClipvaleRepository repository;
    lastRequest_ = {false, QString(), tagSlug};
    const auto fetch = [&repository, &tagSlug](std::stop_token stop) {
        return repository.fetchWallpapers(tagSlug, std::move(stop));
    };
    replaceWallpapers(followTask(fetch, wallpaperList, this));
}

void WallpapersPaneState::fetchSearch(const QString& text)
{
    const ClipvaleRepository repository;
    lastRequest_ = {true, text, std::nullopt};
    const auto search = [&repository, &text](std::stop_token stop) {
        return repository.fetchSearchWallpapers(text, std::move(stop));
    };
    replaceWallpapers(followTask(search, wallpaperList, this));
}

void WallpapersPaneState::replaceWallpapers(PendingResult* next)
{
    replacePendingResult(wallpapers_, next);
    emit wallpapersChanged();
}

} // namespace tideglass::ui
