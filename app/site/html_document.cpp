#include "html_document.h"

#include "core/failure.h"
#include "gumbo_tree.h"
#include "html_nesting.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tideglass {

namespace {

// Every block that gumbo allocates for one parse, on a list, so that the tree
// is released by one pass over the list: gumbo's own release recurses once per
// level of nesting and would exhaust the stack on a page refused for its depth.
class ParseMemory {
public:
    ParseMemory() = default;
    ParseMemory(const ParseMemory&) = delete;
    ParseMemory& operator=(const ParseMemory&) = delete;
    ~ParseMemory()
    {
        while (newest_) {
            Block* block = newest_;
            newest_ = block->older;
            std::free(block);
        }
    }

    static void* allocate(void* memory, std::size_t size)
    {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block)
            return nullptr;
        static_cast<ParseMemory*>(memory)->link(block);
        return block + 1;
    }

    static void release(void* memory, void* data)
    {
        if (!data)
            return;
        Block* block = static_cast<Block*>(data) - 1;
        static_cast<ParseMemory*>(memory)->unlink(block);
        std::free(block);
    }

private:
    struct alignas(std::max_align_t) Block {
        Block* older;
        Block* newer;
    };

    void link(Block* block)
    {
        block->older = newest_;
        block->newer = nullptr;
        if (newest_)
            newest_->newer = block;
        newest_ = block;
    }

    void unlink(Block* block)
    {
        if (block->older)
            block->older->newer = block->newer;
        if (block->newer)
            block->newer->older = block->older;
        else
            newest_ = block->older;
    }

    Block* newest_ = nullptr;
};

// Gumbo 0.10.1 takes an allocator; the fork built for Windows has none but
// stops at a depth of its own.
template <typename Options>
constexpr bool takesAllocator = requires(Options options)
{
    options.allocator;
};

template <typename Options>
void limitParse(Options& options, ParseMemory& memory)
{
    if constexpr (takesAllocator<Options>) {
        options.allocator = &ParseMemory::allocate;
        options.deallocator = &ParseMemory::release;
        options.userdata = &memory;
    }
    if constexpr (requires { options.max_tree_depth; })
        options.max_tree_depth = maxHtmlNesting;
}

template <typename Output>
bool parseStoppedEarly(const Output& output)
{
    if constexpr (requires { output.status; })
        return int(output.status) != 0; // the fork's GUMBO_STATUS_OK
    else
        return false;
}

// The deepest that elements nest beneath root, counting only as far as limit + 1.
int treeDepth(const GumboNode* root, int limit)
{
    std::vector<std::pair<const GumboNode*, int>> pending{{root, 0}};
    int deepest = 0;
    while (!pending.empty() && deepest <= limit) {
        const auto [node, parentDepth] = pending.back();
        pending.pop_back();
        const GumboVector* children = childrenOf(node);
        if (!children)
            continue;
        const int depth = node->type == GUMBO_NODE_DOCUMENT ? parentDepth : parentDepth + 1;
        deepest = std::max(deepest, depth);
        for (unsigned i = 0; i < children->length; ++i)
            pending.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth);
    }
    return deepest;
}

AppException nestedTooDeeply()
{
    return AppException(QStringLiteral("The page is nested too deeply"));
}

} // namespace

struct HtmlDocument::Tree {
    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree()
    {
        if constexpr (!takesAllocator<GumboOptions>) {
            if (output)
                gumbo_destroy_output(&kGumboDefaultOptions, output);
        } // else memory releases every block of the tree
    }

    ParseMemory memory;
    GumboOutput* output = nullptr;
};

HtmlDocument::HtmlDocument(QByteArray utf8) : utf8_(std::move(utf8)), tree_(std::make_unique<Tree>())
{
    // The quick scan refuses a deeply nested page before the parser spends
    // time on it; the tree's own depth is the final word.
    if (nestingDepth(utf8_, maxHtmlNesting) > maxHtmlNesting)
        throw nestedTooDeeply();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // parse errors are of no use to us; do not collect them
    limitParse(options, tree_->memory);
    tree_->output = gumbo_parse_with_options(&options, utf8_.constData(), size_t(utf8_.size()));
    if (parseStoppedEarly(*tree_->output) || treeDepth(root(), maxHtmlNesting) > maxHtmlNesting)
        throw nestedTooDeeply();
}

HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;
HtmlDocument::~HtmlDocument() = default;

const HtmlNode* HtmlDocument::root() const
{
    return tree_->output->document;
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
            const GumboVector& children = *childrenOf(node);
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
