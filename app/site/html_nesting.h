#pragma once
// A quick look at how deeply a page's elements nest, before the HTML5 parser
// builds its tree. The parser's scope checks walk its stack of open elements,
// so its time grows with the square of the nesting: a page of a few megabytes
// nested a million deep keeps it busy for minutes. This scan runs in time
// linear in the page and follows the tree rules closely enough for real pages
// (implied ends of paragraphs, list items, table cells, end tags that a scope
// boundary stops); the tree built afterwards is still measured exactly.

#include <QByteArrayView>

namespace tideglass {

// The deepest the page's elements nest, counting only as far as limit + 1.
int nestingDepth(QByteArrayView html, int limit);

} // namespace tideglass
