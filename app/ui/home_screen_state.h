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
    Q_PROPERTY(QVariant selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QString selectedSlug READ selectedSlug NOTIFY selectedSlugChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool showingDownloaded READ showingDownloaded NOTIFY showingDownloadedChanged)
    Q_PROPERTY(bool allWallpapersMarked READ allWallpapersMarked NOTIFY allWallpapersMarkedChanged)
    Q_PROPERTY(QString markedSlug READ markedSlug NOTIFY markedSlugChanged)

public:
    explicit HomeScreenState(QObject* parent = nullptr);

    PendingResult* categories() const { return categories_; }
    QVariant selectedCategory() const;
    QString selectedSlug() const { return shown_.category ? shown_.category->slug() : QString(); }
    QString searchQuery() const { return shown_.searchQuery; }
    bool showingDownloaded() const { return shown_.downloaded; }

    // The marks of the side pane, which show the selection only while the
    // wallpapers are shown: "All wallpapers" when no category is selected,
    // else the row whose slug is markedSlug (empty: no row).
    bool allWallpapersMarked() const { return !shown_.downloaded && !shown_.category; }
    QString markedSlug() const;

    // The home screen is shown: the one categories fetch, the first time.
    Q_INVOKABLE void load();
    // "Try again" under a failed categories fetch: the one fetch once more.
    Q_INVOKABLE void retryCategories();
    // A category, or null for all wallpapers.
    Q_INVOKABLE void selectCategory(const QVariant& category);
    Q_INVOKABLE void showDownloaded();
    // The search field's text as the user edits it.
    void setSearchQuery(const QString& text);
    // Another catalogue is in force: its categories are fetched, and the
    // main area starts over with all of its wallpapers.
    Q_INVOKABLE void switchCatalogue();

signals:
    void categoriesChanged();
    void selectedCategoryChanged();
    void selectedSlugChanged();
    void searchQueryChanged();
    void showingDownloadedChanged();
    void allWallpapersMarkedChanged();
    void markedSlugChanged();
    // What the main area shows has changed: once per change, after the
    // signals of the properties that changed.
    void shownChanged();
    void catalogueChanged();

private:
    // The three facts that decide what the main area shows.
    struct Shown {
        std::optional<Category> category;
        QString searchQuery;
        bool downloaded = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void show(Shown next);
    void fetchCategories();

    QPointer<PendingResult> categories_;
    Shown shown_;
};

} // namespace tideglass::ui
