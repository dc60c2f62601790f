#pragma once
// An HTML page parsed by the HTML5 rules (gumbo), with the two element reads
// the scraper uses: the element's whole text and its attributes.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct GumboInternalNode;

namespace tideglass {

using HtmlNode = GumboInternalNode;

// The deepest that a page's elements may nest. The parser's scope checks and
// gumbo's recursive release of the tree grow with the nesting, so a deeper
// page is refused; real pages nest a few dozen deep.
inline constexpr int maxHtmlNesting = 400;

class HtmlDocument {
public:
    // utf8 must be valid UTF-8; the document keeps the buffer alive. Throws
    // AppException for a page nested deeper than maxHtmlNesting.
    explicit HtmlDocument(QByteArray utf8);
    HtmlDocument(HtmlDocument&&) noexcept;
    HtmlDocument& operator=(HtmlDocument&&) noexcept;
    ~HtmlDocument();

    const HtmlNode* root() const;

private:
    struct Tree;
    QByteArray utf8_;
    std::unique_ptr<Tree> tree_;
};

// The texts of all text nodes beneath the element, in document order, joined
// with nothing between them.
QString elementText(const HtmlNode* element);

// The attribute's value, or nothing when the element has no such attribute
// (an empty value is a value).
std::optional<QString> attribute(const HtmlNode* element, const char* name);

} // namespace tideglass
