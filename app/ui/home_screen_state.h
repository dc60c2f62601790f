#pragma once
// The home screen's state: the categories fetch, and the three facts that
// decide what the main area shows.

#include "pending_result.h"
#include "site/records.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tideglass::ui {

class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tideglass::ui::PendingResult* categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QVariant selectedCategory READ selectedCategory NOTIFY changed)
    Q_PROPERTY(QString selectedSlug READ selectedSlug NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY changed)
    Q_PROPERTY(bool showingDownloaded READ showingDownloaded NOTIFY changed)
    Q_PROPERTY(bool allWallpapersMarked READ allWallpapersMarked NOTIFY changed)
    Q_PROPERTY(QString markedSlug READ markedSlug NOTIFY changed)

public:
    explicit HomeScreenState(QObject* parent = nullptr);

    PendingResult* categories() const { return categories_; }
    QVariant selectedCategory() const;
    QString selectedSlug() const { return selectedCategory_ ? selectedCategory_->slug() : QString(); }
    QString searchQuery() const { return searchQuery_; }
    bool showingDownloaded() const { return showingDownloaded_; }

    // The marks of the side pane, which show the selection only while the
    // wallpapers are shown: "All wallpapers" when no category is selected,
    // else the row whose slug is markedSlug (empty: no row).
    bool allWallpapersMarked() const { return !showingDownloaded_ && !selectedCategory_; }
    QString markedSlug() const;

    // The home screen is shown for the first time: the one categories fetch.
    Q_INVOKABLE void onFirstShown();
    // "Try again" under a failed categories fetch: the one fetch once more.
    Q_INVOKABLE void onRetryCategories();
    // A category, or null for all wallpapers.
    Q_INVOKABLE void onCategorySelected(const QVariant& category);
    Q_INVOKABLE void onShowDownloaded();
    Q_INVOKABLE void onSearchChanged(const QString& text);
    // Another catalogue is in force: its categories are fetched, and the
    // main area starts over with all of its wallpapers.
    Q_INVOKABLE void onCatalogueChanged();

signals:
    void changed();
    void categoriesChanged();
    void catalogueChanged();

private:
    void fetchCategories();

    QPointer<PendingResult> categories_;
    std::optional<Category> selectedCategory_;
    QString searchQuery_;
    bool showingDownloaded_ = false;
};

} // namespace tideglass::ui
