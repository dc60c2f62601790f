#pragma once
// A generated listing page shaped like the site's: a header with navigation
// and tag links, one card per wallpaper (a link holding a preview image, a
// caption and tag labels, followed by meta data with its own links), then
// pagination and a footer.

#include <QByteArray>

// About targetBytes of UTF-8 HTML with the given number of wallpaper entries.
QByteArray generateListingPage(int entries, qsizetype targetBytes);
