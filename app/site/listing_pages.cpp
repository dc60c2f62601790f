/*
 * Walks a listing page by page: each fetched page goes to take(), which filters out known records
 * and decides whether another request follows.
 */
#include "listing_pages.h"

#include "site_address.h"

namespace tideglass {

PageRequest firstListingPage(const std::optional<QString>& tagSlug)
{
    return {listingAddress(tagSlug), 1, EntryFilter::Listing, QStringLiteral("Failed to load wallpapers")};
}

PageRequest firstSearchPage(const QString& trimmedQuery)
{
    return {searchAddress(trimmedQuery), 1, EntryFilter::Search, QStringLiteral("Search failed")};
}

ListingPages::ListingPages(PageRequest first) : next_(std::move(first)) {}

QList<Wallpaper> ListingPages::take(const ListingPage& page)
{
    if (!next_)
        return {};
    // Emptying next_ first makes the end of the listing the default; only the condition below sets
    // it again.
    PageRequest taken = *std::exchange(next_, std::nullopt);
    takenAddresses_.insert(taken.address);
    QList<Wallpaper> fresh;
    for (const Wallpaper& wallpaper : page.wallpapers) {
        if (!seenPageUrls_.contains(wallpaper.pageUrl())) {
            seenPageUrls_.insert(wallpaper.pageUrl());
            fresh.append(wallpaper);
        }
    }
    // A page with only known records ends the listing even if it names a new address.
    if (!fresh.isEmpty() && page.nextAddress && !takenAddresses_.contains(*page.nextAddress)) {
        // The filter and failure message carry over from the taken request.
        taken.address = *page.nextAddress;
        ++taken.number;
        next_ = std::move(taken);
    }
    return fresh;
}

} // namespace tideglass
