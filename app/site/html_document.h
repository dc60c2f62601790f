#pragma once
// An HTML page parsed by the HTML5 rules (gumbo), with the two element reads
// the scraper uses: the element's whole text and its attributes.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace tideglass {

using HtmlNode = GumboInternalNode;

class HtmlDocument {
public:
    // utf8 must be valid UTF-8; the document keeps the buffer alive.
    explicit HtmlDocument(QByteArray utf8);
    HtmlDocument(HtmlDocument&&) noexcept;
    HtmlDocument& operator=(HtmlDocument&&) noexcept;
    ~HtmlDocument();

    const HtmlNode* root() const;

private:
    struct GumboOutputDeleter {
        void operator()(GumboInternalOutput* output) const;
    };
    QByteArray utf8_;
    std::unique_ptr<GumboInternalOutput, GumboOutputDeleter> output_;
};

// The texts of all text nodes beneath the element, in document order, joined
// with nothing between them.
QString elementText(const HtmlNode* element);

// The attribute's value, or nothing when the element has no such attribute
// (an empty value is a value).
std::optional<QString> attribute(const HtmlNode* element, const char* name);

} // namespace tideglass
