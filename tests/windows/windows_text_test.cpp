/*
 * Sends one table of texts through utf8FromWide in both modes, then takes the refusing mode's
 * bytes back through wideFromUtf8. Without a second argument, utf8FromWide is expected to replace.
 */
#include "check.h"
#include "platform/windows_text.h"

using namespace tideglass;
using namespace tideglass::testing;

namespace {

// Well-formed text converts both ways; ill-formed text gives nothing when
// refused, and replacement characters otherwise.
void convertsWellFormedTextAndRefusesOrReplacesTheRest()
{
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    struct Row {
        const char* label;
        std::wstring_view text;
        std::string utf8;     // refusing what is ill formed
        std::string replaced; // replacing it
    };
    // Each unpaired surrogate becomes one U+FFFD, so the pair in the wrong order gives two, six
    // bytes in all. The null row's view has no data pointer, while the empty row's points at a
    // literal.
    const Row rows[] = {
        {"null", {}, "", ""},
        {"empty", L"", "", ""},
        {"ASCII", L"two words", "two words", "two words"},
        {"two-byte", L"h\u00e9llo", "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"three-byte", L"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"surrogate pair", L"\U0001F30A", "\xF0\x9F\x8C\x8A", "\xF0\x9F\x8C\x8A"},
        {"lone high surrogate",
         L"a\xD800"
         L"b",
         "", "a" + replacement + "b"},
        {"lone low surrogate",
         L"a\xDC00"
         L"b",
         "", "a" + replacement + "b"},
        {"high surrogate at the end", L"abc\xD83C", "", "abc" + replacement},
        {"pair in the wrong order", L"\xDF0A\xD83C", "", replacement + replacement},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        CHECK_EQ(utf8FromWide(row.text, IllFormedText::Refuse), row.utf8);
        CHECK_EQ(utf8FromWide(row.text), row.replaced);
        // Refused text left no bytes to convert back, so only rows with output make the return
        // trip.
        if (!row.utf8.empty())
            CHECK(wideFromUtf8(row.utf8) == row.text);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {{"converts_well_formed_text_and_refuses_or_replaces_the_rest",
                          convertsWellFormedTextAndRefusesOrReplacesTheRest}});
}
