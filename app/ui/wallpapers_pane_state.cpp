/*
 * Turns the home screen's category and search text into page requests and feeds the arriving pages
 * to one list model. Each first page goes through startListing, which resets the paging state and
 * gives the listing a number; later pages go through requestNextPage. Both hand their result to
 * takePage, which drops it when the number is no longer current. pages_ tells which page comes
 * next and whether there is one, so it must have taken one page before the next is asked for.
 */
#include "wallpapers_pane_state.h"

#include "core/text.h"
#include "pending_task.h"
#include "records_qml.h"
#include "repository/clipvale_repository.h"
#include "ui_logging.h"

#include <algorithm>
#include <cmath>

namespace tideglass::ui {
namespace {

// No value stands for no category, which lists all wallpapers; a variant holding some other type
// counts as that too.
std::optional<QString> slugOf(const QVariant& category)
{
    if (category.isNull() || !category.canConvert<Category>())
        return std::nullopt;
    return category.value<Category>().slug();
}

} // namespace

WallpapersPaneState::WallpapersPaneState(QObject* parent) : QObject(parent), wallpaperList_(new WallpaperList(this)) {}

void WallpapersPaneState::setHome(HomeScreenState* home)
{
    if (home == home_)
        return;
    if (home_)
        disconnect(home_, nullptr, this, nullptr);
    home_ = home;
    if (home_)
        connect(home_, &HomeScreenState::shownChanged, this, &WallpapersPaneState::followHome);
    // The remembered values are brought up to date without a fetch, so that followHome compares
    // later changes with this home and not the former one.
    categorySlug_ = slugOf(category());
    searching_ = searching();
    emit homeChanged();
    emit searchingChanged();
    headerChanged();
}

QVariant WallpapersPaneState::category() const
{
    // home_ is a QPointer, so a destroyed home reads as no category.
    return home_ ? home_->selectedCategory() : QVariant();
}

QString WallpapersPaneState::searchQuery() const
{
    return home_ ? home_->searchQuery() : QString();
}

void WallpapersPaneState::followHome()
{
    const std::optional<QString> slug = slugOf(category());
    const bool categoryChanged = slug != categorySlug_;
    categorySlug_ = slug;
    // Told only when it flips: going from one search text to another changes the title but not
    // this.
    if (searching() != searching_) {
        searching_ = searching();
        emit searchingChanged();
    }
    headerChanged();
    // Categories are compared by slug; with search text entered a new category
    // changes nothing that is shown until the search is cleared.
    if (categoryChanged && !searching() && wallpapers_)
        fetchListing();
}

void WallpapersPaneState::headerChanged()
{
    emit titleChanged();
    emit chipLabelChanged();
    emit emptyTextChanged();
}

bool WallpapersPaneState::searching() const
{
    return !trimmed(searchQuery()).isEmpty();
}

QString WallpapersPaneState::title() const
{
    if (searching())
        return QStringLiteral("Search: \"") + searchQuery() + QStringLiteral("\"");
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
        return QStringLiteral("No wallpapers found for \"") + searchQuery() + QStringLiteral("\".");
    return QStringLiteral("No wallpapers found for this category.");
}

void WallpapersPaneState::load()
{
    fetchListing();
}

void WallpapersPaneState::submitSearch(const QString& text)
{
    // The text also goes straight to fetchSearch, so the search runs even with no home set.
    if (home_)
        home_->setSearchQuery(text);
    if (trimmed(text).isEmpty())
        fetchListing();
    else
        fetchSearch(text);
}

void WallpapersPaneState::clearSearch()
{
    if (home_)
        home_->setSearchQuery(QString());
    // Reads the category afresh, which picks up one chosen while the search hid it.
    fetchListing();
}

int WallpapersPaneState::columnsFor(qreal windowWidth)
{
    // Rounded down, then kept within 2 to 5: a width of 1000 gives 3 columns, 500 gives 2 instead
    // of 1, and 2000 gives 5 instead of 6.
    return std::clamp(int(std::floor(windowWidth / 320.0)), 2, 5);
}

void WallpapersPaneState::retry()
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
    // When retry calls, tagSlug refers into lastRequest_ itself. The braces build a full copy
    // before the assignment, so it keeps its value for the next line.
    lastRequest_ = {false, QString(), tagSlug};
    startListing(firstListingPage(tagSlug));
}

void WallpapersPaneState::fetchSearch(const QString& text)
{
    // The text is kept as typed, and only the request is trimmed.
    lastRequest_ = {true, text, std::nullopt};
    startListing(firstSearchPage(trimmed(text)));
}

// The listing before this one goes at once: its rows, and its page fetch,
// whose transfer is stopped and whose result is never shown.
void WallpapersPaneState::startListing(const PageRequest& first)
{
    const int listing = ++listing_;
    replacePendingResult(nextPage_, nullptr);
    emit nextPageChanged();
    wallpaperList_->clear();
    pageEnds_.clear();
    pageEndsSeen_ = 0;
    pages_.emplace(first);
    emit listingEndedChanged();

    const ClipvaleRepository repository;
    // fetch refers to locals and is valid only while this call runs; take may run later, so it
    // holds copies of the numbers.
    const auto fetch = [&repository, &first](std::stop_token stop) {
        return repository.fetchListingPage(first, std::move(stop));
    };
    const auto take = [this, listing, number = first.number](const ListingPage& page) {
        return QVariant(toVariantList(takePage(listing, number, page)));
    };
    replacePendingResult(wallpapers_, followTask(fetch, take, this));
    emit wallpapersChanged();
}

void WallpapersPaneState::fetchNextPage()
{
    const bool firstShown = wallpapers_ && wallpapers_->status() == PendingResult::Done;
    // A failed fetch also counts as asked, so scrolling does not repeat it; only retryNextPage
    // does.
    const bool asked = nextPage_ && nextPage_->status() != PendingResult::Done;
    if (firstShown && !asked && !listingEnded())
        requestNextPage();
}

void WallpapersPaneState::retryNextPage()
{
    if (nextPage_ && nextPage_->status() == PendingResult::Failed && !listingEnded())
        requestNextPage();
}

void WallpapersPaneState::requestNextPage()
{
    // Dereferenced unchecked: both callers have made sure that listingEnded() is false, which
    // means that pages_ is set and next() has a value.
    const PageRequest request = *pages_->next();
    const ClipvaleRepository repository;
    const auto fetch = [&repository, &request](std::stop_token stop) {
        return repository.fetchListingPage(request, std::move(stop));
    };
    const auto take = [this, listing = listing_, number = request.number](const ListingPage& page) {
        const qsizetype shown = takePage(listing, number, page).size();
        qCDebug(lcUi) << "Page" << number << "shown:" << shown << "new wallpapers";
        return QVariant(int(shown));
    };
    qCDebug(lcUi) << "Asking for page" << request.number;
    replacePendingResult(nextPage_, followTask(fetch, take, this));
    emit nextPageChanged();
}

void WallpapersPaneState::noteCardsInSight(int lastIndex)
{
    // One call can pass several ends. With ends at 23 and 47, index 30 logs the first page only
    // and a later 50 the second; the position only moves forward, so no end is logged twice.
    for (; pageEndsSeen_ < pageEnds_.size() && pageEnds_[pageEndsSeen_].lastIndex <= lastIndex; ++pageEndsSeen_)
        qCDebug(lcUi) << "End of page" << pageEnds_[pageEndsSeen_].number << "in sight";
}

QList<Wallpaper> WallpapersPaneState::takePage(int listing, int number, const ListingPage& page)
{
    if (listing != listing_ || !pages_)
        return {};
    const QList<Wallpaper> fresh = pages_->take(page);
    wallpaperList_->append(fresh);
    // Counted after the append: 20 new cards behind 24 give a last index of 43. A page that adds
    // nothing has no last card and gets no entry.
    if (!fresh.isEmpty())
        pageEnds_.append({number, wallpaperList_->count() - 1});
    if (listingEnded())
        emit listingEndedChanged();
    return fresh;
}

} // namespace tideglass::ui
