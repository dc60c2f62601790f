/*
 * Parses a selector into alternatives_, a list of compounds, and tests tree nodes against them.
 * SelectorReader walks the text for the constructor and turns syntax it cannot read into an
 * exception; after that the selector does not change. A node matches when one compound fits, and a
 * compound fits when its tag and all its attribute tests do. selectIn and selectFirstIn share
 * walkDescendants, and the nodes they return belong to the tree, so they last only as long as it
 * does.
 */
#include "css_selector.h"

#include "gumbo_tree.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tideglass {
namespace {

// A cursor over the selector text.
class SelectorReader {
public:
    explicit SelectorReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    // The '\0' at the end lets callers test the next character without a bounds check; in the
    // constructor it leads to identifier(), so an empty selector or a trailing "," fails with
    // "expected a name".
    char peek() const { return atEnd() ? '\0' : text_[position_]; }

    void skipSpaces()
    {
        // isspace is undefined for negative values, which a plain char may have for bytes above
        // 127.
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek())))
            ++position_;
    }

    bool accept(std::string_view token)
    {
        // position_ never passes the end of the text, so substr cannot throw; at the end it is
        // empty and no non-empty token matches.
        if (text_.substr(position_, token.size()) != token)
            return false;
        position_ += token.size();
        return true;
    }

    void expect(std::string_view token)
    {
        if (!accept(token))
            fail("expected '" + std::string(token) + "'");
    }

    std::string identifier()
    {
        const size_t start = position_;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '-' || peek() == '_'))
            ++position_;
        if (position_ == start)
            fail("expected a name");
        return std::string(text_.substr(start, position_ - start));
    }

    std::string quotedOrBareValue()
    {
        const char quote = peek();
        // A bare value can hold only letters, digits, "-" and "_"; anything else, such as a "/",
        // needs quotes. Inside quotes a backslash is an ordinary character.
        if (quote != '"' && quote != '\'')
            return identifier();
        ++position_;
        const size_t end = text_.find(quote, position_);
        if (end == std::string_view::npos)
            fail("unterminated string");
        std::string value(text_.substr(position_, end - position_));
        position_ = end + 1;
        return value;
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::invalid_argument("CSS selector \"" + std::string(text_) + "\": " + what + " at offset " +
                                    std::to_string(position_));
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether the word is one of the value's words, which are separated by ASCII
// whitespace. An empty word is never one.
bool hasWord(std::string_view value, std::string_view word)
{
    if (word.empty())
        return false;
    constexpr std::string_view spaces = " \t\n\f\r";
    size_t start = value.find_first_not_of(spaces);
    while (start != std::string_view::npos) {
        // With value "hd dark" and word "dark", the first pass compares offsets 0 to 2 and the
        // second 3 to 7, where min turns npos into the size, 7.
        const size_t end = std::min(value.find_first_of(spaces, start), value.size());
        if (value.substr(start, end - start) == word)
            return true;
        start = value.find_first_not_of(spaces, end);
    }
    return false;
}

// Calls visit for each descendant of root in document order (depth first, a
// node before its children) until it returns false. Iterative, so that deeply
// nested markup cannot exhaust the stack.
template <typename Visit>
void walkDescendants(const GumboNode* root, Visit visit)
{
    std::vector<const GumboNode*> pending;
    auto pushChildren = [&pending](const GumboNode* node) {
        if (const GumboVector* children = childrenOf(node)) {
            // Pushed last to first so that the first child is popped first: children A (with its
            // own child A1) and B are visited as A, A1, B. Counting down to i > 0 keeps the
            // unsigned index from wrapping when there are none.
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
        }
    };
    pushChildren(root);
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (!visit(node))
            return;
        pushChildren(node);
    }
}

} // namespace

CssSelector::CssSelector(std::string_view text)
{
    SelectorReader reader(text);
    // Traced for video[src^="/v"], source: the first pass stores tag video with one BeginsWith
    // test of value "/v", the comma starts a second pass, and that one stores source with no
    // tests.
    do {
        reader.skipSpaces();
        Compound compound;
        if (reader.accept("*")) {
            compound.tag = -1;
        } else if (reader.peek() != '[') {
            const std::string name = lowerCase(reader.identifier());
            const GumboTag tag = gumbo_tag_enum(name.c_str());
            // Gumbo gives unknown names one shared tag, so accepting one would match every unknown
            // element.
            if (tag == GUMBO_TAG_UNKNOWN)
                reader.fail("unknown element type '" + name + "'");
            compound.tag = tag;
        }
        // No spaces are skipped before "[", since in CSS a space there means a descendant; "a
        // [href]" ends at the unsupported syntax error below, as does "div p".
        while (reader.accept("[")) {
            reader.skipSpaces();
            AttributeTest test{AttributeTest::Kind::Present, lowerCase(reader.identifier()), {}};
            reader.skipSpaces();
            if (reader.accept("^=")) {
                test.kind = AttributeTest::Kind::BeginsWith;
            } else if (reader.accept("~=")) {
                test.kind = AttributeTest::Kind::HasWord;
            } else if (reader.accept("=")) {
                test.kind = AttributeTest::Kind::Equals;
            }
            if (test.kind != AttributeTest::Kind::Present) {
                reader.skipSpaces();
                test.value = reader.quotedOrBareValue();
                reader.skipSpaces();
            }
            reader.expect("]");
            compound.attributes.push_back(std::move(test));
        }
        alternatives_.push_back(std::move(compound));
        reader.skipSpaces();
    } while (reader.accept(","));
    if (!reader.atEnd())
        reader.fail("unsupported syntax");
}

bool CssSelector::matches(const Compound& compound, const HtmlNode* node)
{
    // v is a union, and only these two node types hold an element in it.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return false;
    const GumboElement& element = node->v.element;
    // 0 is a real GumboTag, so only a negative value stands for any element.
    if (compound.tag >= 0 && element.tag != compound.tag)
        return false;
    return std::all_of(compound.attributes.begin(), compound.attributes.end(), [&](const AttributeTest& test) {
        const GumboAttribute* found = gumbo_get_attribute(&element.attributes, test.name.c_str());
        if (!found)
            return false;
        const std::string_view value(found->value);
        switch (test.kind) {
        case AttributeTest::Kind::Present:
            return true;
        case AttributeTest::Kind::Equals:
            return value == test.value;
        case AttributeTest::Kind::BeginsWith:
            return value.starts_with(test.value);
        case AttributeTest::Kind::HasWord:
            return hasWord(value, test.value);
        }
        return false;
    });
}

bool CssSelector::matches(const HtmlNode* node) const
{
    return std::any_of(alternatives_.begin(), alternatives_.end(),
                       [node](const Compound& compound) { return matches(compound, node); });
}

std::vector<const HtmlNode*> CssSelector::selectIn(const HtmlNode* root) const
{
    std::vector<const HtmlNode*> found;
    walkDescendants(root, [&](const GumboNode* node) {
        if (matches(node))
            found.push_back(node);
        return true;
    });
    return found;
}

const HtmlNode* CssSelector::selectFirstIn(const HtmlNode* root) const
{
    const HtmlNode* first = nullptr;
    walkDescendants(root, [&](const GumboNode* node) {
        if (matches(node))
            first = node;
        return first == nullptr;
    });
    return first;
}

} // namespace tideglass
