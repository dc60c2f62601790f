/*
 * Runs one table of wide strings through utf8FromWide and compares the bytes. Null, empty and
 * ill-formed text are all expected to give an empty string.
 */
#include "check.h"
#include "utf8_from_wide.h"

using namespace tideglass;
using namespace tideglass::testing;

namespace {

void convertsWellFormedTextAndRejectsTheRest()
{
    struct Row {
        const char* label;
        const wchar_t* text;
        std::string utf8;
    };
    // U+1F30A is the pair D83C DF0A. The lone surrogate rows split their literal because a hex
    // escape takes every hex digit that follows, and "b" is one.
    const Row rows[] = {
        {"null", nullptr, ""},
        {"empty", L"", ""},
        {"ASCII", L"two words", "two words"},
        {"two-byte", L"h\u00e9llo", "h\xC3\xA9llo"},
        {"three-byte", L"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"surrogate pair", L"\U0001F30A", "\xF0\x9F\x8C\x8A"},
        {"lone high surrogate",
         L"a\xD800"
         L"b",
         ""},
        {"lone low surrogate",
         L"a\xDC00"
         L"b",
         ""},
        {"high surrogate at the end", L"abc\xD83C", ""},
        {"pair in the wrong order", L"\xDF0A\xD83C", ""},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        CHECK_EQ(utf8FromWide(row.text), row.utf8);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {{"converts_well_formed_text_and_rejects_the_rest", convertsWellFormedTextAndRejectsTheRest}});
}
