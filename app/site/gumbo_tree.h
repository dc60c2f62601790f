#pragma once
// Walking gumbo's tree: the children of the nodes that have any.

#include <gumbo.h>

namespace tideglass {

// The node's children; none for text, comments and the like.
inline const GumboVector* childrenOf(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

} // namespace tideglass
