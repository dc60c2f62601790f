/*
 * Holds what the main area shows as one Shown value: the category, the search text and whether the
 * downloads are shown. Each action copies that value, changes its part and hands the copy to
 * show(), which alone replaces shown_ and emits the signals of the properties that differ. The
 * categories fetch runs beside this, with its result in categories_.
 */
#include "home_screen_state.h"

#include "download_list.h"
#include "pending_task.h"
#include "records_qml.h"
#include "repository/clipvale_repository.h"

namespace tideglass::ui {

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {}

QVariant HomeScreenState::selectedCategory() const
{
    return shown_.category ? QVariant::fromValue(*shown_.category) : QVariant();
}

QString HomeScreenState::markedSlug() const
{
    // Empty while the downloads are shown, although selectedSlug still names the category that was
    // chosen before.
    return !shown_.downloaded && shown_.category ? shown_.category->slug() : QString();
}

void HomeScreenState::load()
{
    // The result of the first fetch stays in categories_ even when it failed, so showing the
    // screen again neither fetches nor cleans up twice.
    if (categories_)
        return;
    // Partial files that earlier runs left behind: those with a record of
    // their download are offered for Resume in the downloads panel; the rest
    // can never be resumed and go.
    const ClipvaleRepository repository;
    repository.removeOrphanedPartials().detach();
    if (const QPointer<DownloadList> downloads = DownloadList::of(this))
        downloads->offerInterruptedDownloads();
    fetchCategories();
}

void HomeScreenState::retryCategories()
{
    // A fetch still running or already done is left alone, so repeated clicks start only one.
    if (categories_ && categories_->status() == PendingResult::Failed)
        fetchCategories();
}

void HomeScreenState::fetchCategories()
{
    const ClipvaleRepository repository;
    PendingResult* next =
        followTask([&repository](std::stop_token stop) { return repository.fetchMainCategories(std::move(stop)); },
                   [](const QList<Category>& categories) { return QVariant(toVariantList(categories)); }, this);
    replacePendingResult(categories_, next);
    emit categoriesChanged();
}

void HomeScreenState::switchCatalogue()
{
    fetchCategories();
    // Does nothing when all wallpapers are already shown with no search, so catalogueChanged is
    // emitted separately for the views that must load anew.
    show({});
    emit catalogueChanged();
}

void HomeScreenState::selectCategory(const QVariant& category)
{
    // The search text is carried over, so choosing a category keeps the current search; only the
    // downloads view is left.
    Shown next = shown_;
    if (category.canConvert<Category>() && !category.isNull())
        next.category = category.value<Category>();
    else
        next.category.reset();
    next.downloaded = false;
    show(std::move(next));
}

void HomeScreenState::showDownloaded()
{
    Shown next = shown_;
    // The category is kept but loses its mark; the search text is cleared.
    next.downloaded = true;
    next.searchQuery.clear();
    show(std::move(next));
}

void HomeScreenState::setSearchQuery(const QString& text)
{
    Shown next = shown_;
    next.searchQuery = text;
    show(std::move(next));
}

void HomeScreenState::show(Shown next)
{
    if (next == shown_)
        return;
    // The derived properties are read before and after the change, since one fact can move several
    // of them. Going from a selected category to the downloads leaves selectedSlug as it is but
    // empties markedSlug; going there from all wallpapers changes allWallpapersMarked instead.
    const QVariant categoryBefore = selectedCategory();
    const QString slugBefore = selectedSlug();
    const QString queryBefore = searchQuery();
    const bool downloadedBefore = showingDownloaded();
    const bool allMarkedBefore = allWallpapersMarked();
    const QString markedSlugBefore = markedSlug();
    // The whole state is replaced before the first signal, so a handler that reads another
    // property never sees a mix of old and new.
    shown_ = std::move(next);
    if (selectedCategory() != categoryBefore)
        emit selectedCategoryChanged();
    if (selectedSlug() != slugBefore)
        emit selectedSlugChanged();
    if (searchQuery() != queryBefore)
        emit searchQueryChanged();
    if (showingDownloaded() != downloadedBefore)
        emit showingDownloadedChanged();
    if (allWallpapersMarked() != allMarkedBefore)
        emit allWallpapersMarkedChanged();
    if (markedSlug() != markedSlugBefore)
        emit markedSlugChanged();
    emit shownChanged();
}

} // namespace tideglass::ui
