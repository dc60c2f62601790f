#pragma once
// A listing, a tag's listing or search results read page after page: which
// page comes next, and which records of a page are new to the listing.

#include "page_records.h"
#include "records.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tideglass {

// One page of a listing to fetch, and how to read it.
struct PageRequest {
    QString address;
    int number = 1;
    EntryFilter filter = EntryFilter::Listing;
    QString failureMessage;
};

// What one page of a listing holds.
struct ListingPage {
    QList<Wallpaper> wallpapers; // in page order
    std::optional<QString> nextAddress;
};

// The first page of the general listing or of a tag's listing, and the first
// page of search results for an already trimmed query, with the failure texts
// of their reads.
PageRequest firstListingPage(const std::optional<QString>& tagSlug);
PageRequest firstSearchPage(const QString& trimmedQuery);

// The pages of one listing taken so far. The listing ends with a page that
// names no next page, names one already taken, or brings no new record (an
// empty page, or a loop through addresses that differ).
class ListingPages {
public:
    explicit ListingPages(PageRequest first);

    // The page to fetch next; nothing once the listing has ended.
    const std::optional<PageRequest>& next() const { return next_; }

    // Takes the page that next() named, as fetched: yields its records that
    // no earlier page had (by pageUrl, the first one kept) and moves next()
    // on to the page after it.
    QList<Wallpaper> take(const ListingPage& page);

private:
    std::optional<PageRequest> next_;
    QSet<QString> takenAddresses_;
    QSet<QString> seenPageUrls_;
};

} // namespace tideglass
