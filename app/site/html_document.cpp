#include "html_document.h"

#include <gumbo.h>

#include <vector>

namespace tideglass {

HtmlDocument::HtmlDocument(QByteArray utf8) : utf8_(std::move(utf8))
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // parse errors are of no use to us; do not collect them
    output_.reset(gumbo_parse_with_options(&options, utf8_.constData(), size_t(utf8_.size())));
}

HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;
HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::GumboOutputDeleter::operator()(GumboInternalOutput* output) const
{
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

const HtmlNode* HtmlDocument::root() const
{
    return output_->document;
}

QString elementText(const HtmlNode* element)
{
    QByteArray text;
    std::vector<const GumboNode*> pending{element};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text.append(node->v.text.text);
            break;
        case GUMBO_NODE_DOCUMENT:
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboVector& children =
                node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
            // Pushed in reverse so that the first child is taken first.
            for (unsigned i = children.length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
            break;
        }
        case GUMBO_NODE_COMMENT:
            break;
        }
    }
    return QString::fromUtf8(text);
}

std::optional<QString> attribute(const HtmlNode* element, const char* name)
{
    if (element->type != GUMBO_NODE_ELEMENT && element->type != GUMBO_NODE_TEMPLATE)
        return std::nullopt;
    const GumboAttribute* found = gumbo_get_attribute(&element->v.element.attributes, name);
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found->value);
}

} // namespace tideglass
