#pragma once
// A small CSS selector engine over the gumbo tree, for what the scraper needs:
// type selectors (and "*"), attribute tests ([a], [a="v"], [a^="v"], and
// [a~="v"] for one of the value's space-separated words) and groups separated
// by ",". Parse a selector once, then match it against many
// nodes.

#include "html_document.h"

#include <string>
#include <string_view>
#include <vector>

namespace tideglass {

class CssSelector {
public:
    // Throws std::invalid_argument for syntax this engine does not support.
    explicit CssSelector(std::string_view text);

    bool matches(const HtmlNode* node) const;

    // The matching descendants of root (root itself excluded), each once, in
    // document order: depth first, an element before its children.
    std::vector<const HtmlNode*> selectIn(const HtmlNode* root) const;

    // The first matching descendant, or null.
    const HtmlNode* selectFirstIn(const HtmlNode* root) const;

private:
    struct AttributeTest {
        enum class Kind { Present, Equals, BeginsWith, HasWord };
        Kind kind;
        std::string name;
        std::string value;
    };
    struct Compound {
        int tag = -1; // a GumboTag, or -1 for any element
        std::vector<AttributeTest> attributes;
    };

    static bool matches(const Compound& compound, const HtmlNode* node);

    std::vector<Compound> alternatives_;
};

} // namespace tideglass
