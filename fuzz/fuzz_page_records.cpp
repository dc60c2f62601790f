// Feeds arbitrary bytes through the same steps a fetched page takes: the
// strict UTF-8 check, the HTML5 parse, then every page-to-records function.

#include "core/failure.h"
#include "site/page_fetch.h"
#include "site/page_records.h"

#include <cstddef>
#include <cstdint>

using namespace tideglass;

namespace {

void chooseDownloadLink(const HtmlDocument& page, bool is4k)
{
    try {
        (void)downloadLinkHref(page, is4k);
    } catch (const AppException&) {
        // "No download link found": the documented outcome for a page without one.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        requireUtf8(bytes);
    } catch (const PlatformError&) {
        return -1; // the app never parses such a body; keep it out of the corpus
    }
    try {
        const HtmlDocument page(std::move(bytes));
        (void)categoriesFromHomePage(page);
        (void)wallpapersFromPage(page, EntryFilter::Listing);
        (void)wallpapersFromPage(page, EntryFilter::Search);
        chooseDownloadLink(page, false);
        chooseDownloadLink(page, true);
    } catch (const AppException&) {
        // A page nested too deeply, refused as documented; other failures
        // of the parse are faults.
    }
    return 0;
}
