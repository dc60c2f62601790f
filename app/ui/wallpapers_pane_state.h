#pragma once
// The Wallpapers pane's state: it decides when to fetch a listing or search
// results and holds the latest fetch; only that one counts.

#include "pending_result.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tideglass::ui {

class WallpapersPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The pane's inputs, given by the home screen on every re-render.
    Q_PROPERTY(QVariant category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    // What the header and the results area show.
    Q_PROPERTY(tideglass::ui::PendingResult* wallpapers READ wallpapers NOTIFY wallpapersChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchQueryChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(QString chipLabel READ chipLabel NOTIFY headerChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY headerChanged)

public:
    explicit WallpapersPaneState(QObject* parent = nullptr);

    QVariant category() const;
    void setCategory(const QVariant& category);
    QString searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& text);
    PendingResult* wallpapers() const { return wallpapers_; }

    // Whether the search text, trimmed, is not empty.
    bool searching() const;
    QString title() const;
    QString chipLabel() const;
    QString emptyText() const;

    // The pane is shown for the first time: the listing of its category.
    Q_INVOKABLE void onFirstShown();
    // Enter in the search field: search for the text as typed, or list the
    // category again when it is blank.
    Q_INVOKABLE void onSearchSubmitted(const QString& text);
    // The clear button: empty text, and the category's listing.
    Q_INVOKABLE void onClear();
    // "Try again" under a failure: the same listing or search once more, even
    // when the category has changed since.
    Q_INVOKABLE void onRetry();

    // The number of columns for a window of this logical width.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);

signals:
    // Reports the field's text to the home screen (typing, submit, clear).
    void searchChanged(const QString& text);
    void categoryChanged();
    void searchQueryChanged();
    void wallpapersChanged();
    void headerChanged();

private:
    // What the latest fetch asked the site for.
    struct Request {
        bool search = false;
        QString text;
        std::optional<QString> tagSlug;
    };

    void fetchListing();
    void fetchListingOf(const std::optional<QString>& tagSlug);
    void fetchSearch(const QString& text);
    void replaceWallpapers(PendingResult* next);

    std::optional<QVariant> categoryValue_; // nothing until the first input
    QString searchQuery_;
    QPointer<PendingResult> wallpapers_;
    Request lastRequest_;
};

} // namespace tideglass::ui
