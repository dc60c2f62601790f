/*
 * Parses a page's HTML with Gumbo and picks anchors out of the tree, either as href and text pairs
 * or as wallpaper entries with title, image and tags. Both public functions parse the bytes,
 * collect the anchors in document order and filter them by href. The parse output owns the nodes,
 * so the Document must outlive every node pointer taken from it; the returned lists hold QStrings
 * and outlast it.
 */
#include "page_reading.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using Document = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

// The deleter names the same options as the parse, because Gumbo frees the tree with the allocator
// given there.
Document parse(const QByteArray& html)
{
    return Document(gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size())),
                    [](GumboOutput* output) { gumbo_destroy_output(&kGumboDefaultOptions, output); });
}

// Descendants of the node with one of the tags, in document order.
void collectElements(const GumboNode* node, std::initializer_list<GumboTag> tags, QList<const GumboNode*>& found)
{
    // Only these two node types use the v.element member of the union; reading it from a text node
    // would misread memory.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        // A match is appended before the search goes below it, which gives document order. The
        // start node itself is never tested, so a search for anchors beneath a link does not
        // return that link.
        if (child->type == GUMBO_NODE_ELEMENT &&
            std::find(tags.begin(), tags.end(), child->v.element.tag) != tags.end())
            found.append(child);
        collectElements(child, tags, found);
    }
}

QList<const GumboNode*> elementsBeneath(const GumboNode* node, std::initializer_list<GumboTag> tags)
{
    QList<const GumboNode*> found;
    collectElements(node, tags, found);
    return found;
}

// Tells a missing attribute from an empty one: href="" gives an empty string, and value_or falls
// back only when the attribute is absent.
std::optional<QString> attribute(const GumboNode* element, const char* name)
{
    const GumboAttribute* found = gumbo_get_attribute(&element->v.element.attributes, name);
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found->value);
}

QString textOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA)
        return QString::fromUtf8(node->v.text.text);
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return {};
    QString text;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        text += textOf(static_cast<const GumboNode*>(children.data[i]));
    return text;
}

QList<LinkOnPage> links(const GumboNode* root, const QString& prefix)
{
    QList<LinkOnPage> found;
    for (const GumboNode* link : elementsBeneath(root, {GUMBO_TAG_A})) {
        const QString href = attribute(link, "href").value_or(QString());
        if (href.startsWith(prefix))
            found.append({href, textOf(link)});
    }
    return found;
}

std::optional<ListedWallpaper> wallpaperOf(const GumboNode* link)
{
    const QList<const GumboNode*> images = elementsBeneath(link, {GUMBO_TAG_IMG});
    if (images.isEmpty())
        return std::nullopt;
    const QString image = attribute(images.first(), "src").value_or(attribute(images.first(), "data-src").value_or(""));
    if (image.isEmpty())
        return std::nullopt;

    // The title takes all the text in the link, including that of any tag labels, so it can be
    // longer than the wallpaper's own title.
    ListedWallpaper wallpaper{attribute(link, "href").value_or(""), textOf(link).trimmed(), image, {}};
    if (wallpaper.title.isEmpty())
        wallpaper.title = attribute(link, "title").value_or("Wallpaper");
    for (const GumboNode* label : elementsBeneath(link, {GUMBO_TAG_SPAN, GUMBO_TAG_A})) {
        const QString tag = textOf(label).trimmed();
        // Nested labels can repeat a text; each is kept once, at its first appearance.
        if (!tag.isEmpty() && !wallpaper.tags.contains(tag))
            wallpaper.tags.append(tag);
    }
    return wallpaper;
}

} // namespace

QList<LinkOnPage> linksStartingWith(const QByteArray& html, const QString& prefix)
{
    const Document document = parse(html);
    return links(document->root, prefix);
}

QList<ListedWallpaper> listedWallpapers(const QByteArray& html)
{
    // Other internal links, such as /about/, pass this test too; wallpaperOf drops them when they
    // hold no image.
    auto isWallpaperLink = [](const QString& href) {
        return href.startsWith('/') && !href.startsWith("/tag:") && !href.startsWith("/page/") &&
               !href.startsWith("/?");
    };
    const Document document = parse(html);
    QList<ListedWallpaper> found;
    for (const GumboNode* link : elementsBeneath(document->root, {GUMBO_TAG_A})) {
        if (!isWallpaperLink(attribute(link, "href").value_or("")))
            continue;
        if (std::optional<ListedWallpaper> wallpaper = wallpaperOf(link))
            found.append(*wallpaper);
    }
    return found;
}
