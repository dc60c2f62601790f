// Parse and extract a generated 1 MB listing page of 1,000 entries: the raw
// gumbo parse beside the app's parse plus wallpapersFromPage. Then one link
// with 100,000 different tag labels, whose de-duplication must stay linear.
//
//   bench_parse [REPETITIONS]     median times, MB/s and the extraction's share
//   bench_parse --once PHASE      one run of a phase (raw, document, extract),
//                                 for valgrind --tool=callgrind --toggle-collect

#include "listing_page.h"
#include "median_timer.h"

#include "site/page_fetch.h"
#include "site/page_records.h"
#include "site/site_address.h"

#include <gumbo.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tideglass;

namespace {

constexpr int entryCount = 1000;
constexpr qsizetype pageBytes = 1 << 20;

// Plain C names, so that callgrind's --toggle-collect can name them.
extern "C" {

__attribute__((noinline)) void benchRawParse(const QByteArray& html)
{
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

__attribute__((noinline)) void benchDocumentParse(const QByteArray& html)
{
    const HtmlDocument page(html);
}

__attribute__((noinline)) qsizetype benchParseAndExtract(const QByteArray& html)
{
    const HtmlDocument page(html);
    return wallpapersFromPage(page, EntryFilter::Listing).size();
}

__attribute__((noinline)) void benchUtf8Check(const QByteArray& html)
{
    requireUtf8(html);
}

} // extern "C"

double megabytesPerSecond(qsizetype bytes, double ms)
{
    return bytes / 1e6 / (ms / 1e3);
}

int runOnce(const QByteArray& html, const char* phase)
{
    if (!std::strcmp(phase, "raw"))
        benchRawParse(html);
    else if (!std::strcmp(phase, "document"))
        benchDocumentParse(html);
    else if (!std::strcmp(phase, "extract"))
        benchParseAndExtract(html);
    else if (!std::strcmp(phase, "utf8"))
        benchUtf8Check(html);
    else
        return 2;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    overrideSiteBaseUrl(QStringLiteral("https://walls.example"));
    const QByteArray html = generateListingPage(entryCount, pageBytes);
    if (argc == 3 && !std::strcmp(argv[1], "--once"))
        return runOnce(html, argv[2]);

    const qsizetype found = benchParseAndExtract(html);
    if (found != entryCount) {
        std::fprintf(stderr, "expected %d wallpapers, extracted %lld\n", entryCount, (long long)found);
        return 1;
    }
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 41;
    MedianTimer raw, document, extract, utf8;
    for (int i = 0; i < repetitions; ++i) { // interleaved, so drift hits every phase alike
        raw.time([&] { benchRawParse(html); });
        document.time([&] { benchDocumentParse(html); });
        extract.time([&] { benchParseAndExtract(html); });
        utf8.time([&] { benchUtf8Check(html); });
    }

    std::printf("page: %lld bytes, %d entries, %d repetitions (median)\n", (long long)html.size(), entryCount,
                repetitions);
    const auto report = [&](const char* what, const MedianTimer& timer) {
        std::printf("%-34s %8.2f ms %8.1f MB/s\n", what, timer.medianMs(),
                    megabytesPerSecond(html.size(), timer.medianMs()));
    };
    report("raw gumbo parse + destroy", raw);
    report("HtmlDocument (app's parse options)", document);
    report("HtmlDocument + wallpapersFromPage", extract);
    report("requireUtf8 (before the parse)", utf8);
    std::printf("extraction adds %.1f %% to the raw parse (target <= 50 %%)\n",
                (extract.medianMs() / raw.medianMs() - 1) * 100);

    QByteArray manyTags = "<a href='/w/'><img src='/w.jpg'>";
    for (int tag = 0; tag < 100'000; ++tag)
        manyTags += "<span>t" + QByteArray::number(tag) + "</span>";
    manyTags += "</a>";
    MedianTimer tags;
    tags.time([&] { benchParseAndExtract(manyTags); });
    std::printf("one link with 100,000 different tags (%lld bytes): %.0f ms (target < 2000 ms)\n",
                (long long)manyTags.size(), tags.medianMs());
    return 0;
}
