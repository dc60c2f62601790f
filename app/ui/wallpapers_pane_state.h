#pragma once
// The Wallpapers pane's state: it decides when to fetch a listing or search
// results, page after page, and holds the latest listing; only that one
// counts.

#include "home_screen_state.h"
#include "pending_result.h"
#include "site/listing_pages.h"
#include "wallpaper_list.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tideglass::ui {

class WallpapersPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The home screen, which owns the selected category and the search text.
    Q_PROPERTY(tideglass::ui::HomeScreenState* home READ home WRITE setHome NOTIFY homeChanged)
    // The first page's fetch: the results area shows its spinner, its failure
    // or that it found nothing.
    Q_PROPERTY(tideglass::ui::PendingResult* wallpapers READ wallpapers NOTIFY wallpapersChanged)
    // The records of every page fetched so far, in order, each once.
    Q_PROPERTY(tideglass::ui::WallpaperList* wallpaperList READ wallpaperList CONSTANT)
    // The fetch of the page after the last one shown; null while none was
    // asked for since the listing started.
    Q_PROPERTY(tideglass::ui::PendingResult* nextPage READ nextPage NOTIFY nextPageChanged)
    // Whether the last page has been shown: nothing more will be asked for.
    Q_PROPERTY(bool listingEnded READ listingEnded NOTIFY listingEndedChanged)
    // What the header shows.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString chipLabel READ chipLabel NOTIFY chipLabelChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    explicit WallpapersPaneState(QObject* parent = nullptr);

    HomeScreenState* home() const { return home_; }
    void setHome(HomeScreenState* home);
    PendingResult* wallpapers() const { return wallpapers_; }
    WallpaperList* wallpaperList() const { return wallpaperList_; }
    PendingResult* nextPage() const { return nextPage_; }
    bool listingEnded() const { return !pages_ || !pages_->next(); }

    // Whether the search text, trimmed, is not empty.
    bool searching() const;
    QString title() const;
    QString chipLabel() const;
    QString emptyText() const;

    // The pane is shown for the first time: the listing of its category.
    Q_INVOKABLE void load();
    // Enter in the search field: the home's search text becomes the text,
    // which is searched for as typed, or the category is listed again when
    // it is blank.
    Q_INVOKABLE void submitSearch(const QString& text);
    // The clear button: no search text, and the category's listing.
    Q_INVOKABLE void clearSearch();
    // "Try again" under a failed first page: the same listing or search once
    // more, even when the category has changed since.
    Q_INVOKABLE void retry();
    // The grid nears its end: the next page, unless one is being fetched or
    // has failed, or the listing has ended.
    Q_INVOKABLE void fetchNextPage();
    // "Try again" at the grid's end: the failed page once more.
    Q_INVOKABLE void retryNextPage();
    // The grid shows the cards up to this index (the last row partly): the
    // first time the last card of a page comes in sight, it is logged, which
    // is when a user scrolling on reaches that page's end.
    Q_INVOKABLE void noteCardsInSight(int lastIndex);

    // The number of columns for a window of this logical width.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);

signals:
    void homeChanged();
    void wallpapersChanged();
    void nextPageChanged();
    void listingEndedChanged();
    void searchingChanged();
    void titleChanged();
    void chipLabelChanged();
    void emptyTextChanged();

private:
    // What the latest listing asked the site for.
    struct Request {
        bool search = false;
        QString text;
        std::optional<QString> tagSlug;
    };

    // The home's category or search text may have changed.
    void followHome();
    QVariant category() const;
    QString searchQuery() const;
    void fetchListing();
    void fetchListingOf(const std::optional<QString>& tagSlug);
    void fetchSearch(const QString& text);
    void startListing(const PageRequest& first);
    void requestNextPage();
    // The records of a fetched page that the listing shows, when it is still
    // the listing in force; the page of an abandoned one changes nothing.
    QList<Wallpaper> takePage(int listing, int number, const ListingPage& page);
    void headerChanged();

    QPointer<HomeScreenState> home_;
    std::optional<QString> categorySlug_; // as last seen on the home
    bool searching_ = false;              // as last told
    QPointer<PendingResult> wallpapers_;
    QPointer<PendingResult> nextPage_;
    WallpaperList* wallpaperList_;
    std::optional<ListingPages> pages_;
    int listing_ = 0; // counts the listings started
    // Each page shown, by its number, with the index of its last card; the
    // pages before pageEndsSeen_ have been in sight to their end.
    struct PageEnd {
        int number;
        int lastIndex;
    };
    QList<PageEnd> pageEnds_;
    qsizetype pageEndsSeen_ = 0;
    Request lastRequest_;
};

} // namespace tideglass::ui
