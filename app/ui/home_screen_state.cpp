#include "home_screen_state.h"

#include "download_list.h"
#include "pending_task.h"
#include "records_qml.h"
#include "repository/clipvale_repository.h"

namespace tideglass::ui {

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {}

QVariant HomeScreenState::selectedCategory() const
{
    return selectedCategory_ ? QVariant::fromValue(*selectedCategory_) : QVariant();
}

QString HomeScreenState::markedSlug() const
{
    return !showingDownloaded_ && selectedCategory_ ? selectedCategory_->slug() : QString();
}

void HomeScreenState::onFirstShown()
{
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

void HomeScreenState::onRetryCategories()
{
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

void HomeScreenState::onCatalogueChanged()
{
    selectedCategory_.reset();
    searchQuery_.clear();
    showingDownloaded_ = false;
    fetchCategories();
    emit changed();
    emit catalogueChanged();
}

void HomeScreenState::onCategorySelected(const QVariant& category)
{
    if (category.canConvert<Category>() && !category.isNull())
        selectedCategory_ = category.value<Category>();
    else
        selectedCategory_.reset();
    showingDownloaded_ = false;
    emit changed();
}

void HomeScreenState::onShowDownloaded()
{
    showingDownloaded_ = true;
    searchQuery_.clear();
    emit changed();
}

void HomeScreenState::onSearchChanged(const QString& text)
{
    searchQuery_ = text;
    emit changed();
}

} // namespace tideglass::ui
