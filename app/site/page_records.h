#pragma once
// Pure page-to-record functions: a parsed page in, catalogue records out.
// No network and no state, so they can be tested, fuzzed and benchmarked alone.

#include "html_document.h"
#include "records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tideglass {

// Which links of a page count as wallpaper entries.
enum class EntryFilter {
    Listing, // every site link except tag and pagination links
    Search,  // the same, and also not the search page's own "/?" links
};

// The categories of the home page: one per slug (the first link wins), sorted
// by name without regard to case.
QList<Category> categoriesFromHomePage(const HtmlDocument& page);

// The wallpapers of a listing or search page, in page order.
QList<Wallpaper> wallpapersFromPage(const HtmlDocument& page, EntryFilter filter);

// Where the page after this one (number pageNumber, at pageAddress) is: the
// first link marked rel="next" that has an href, else the first link without
// a picture whose trimmed text is the number pageNumber + 1. The href is
// resolved against the page's own address. Nothing when the page names
// neither: the listing ends with it.
std::optional<QString> nextPageAddress(const HtmlDocument& page, const QString& pageAddress, int pageNumber);

// The href of the detail page's download link for the quality. Throws
// AppException("No download link found") when the page has none.
QString downloadLinkHref(const HtmlDocument& page, bool is4k);

} // namespace tideglass
