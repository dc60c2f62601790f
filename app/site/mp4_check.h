#pragma once
// Whether a downloaded body is a whole MP4 (ISO base media file), judged by
// its top-level boxes alone: a cut body or a page of text fails, whatever the
// boxes hold.

#include <QString>

namespace tideglass {

// True when the file starts with an "ftyp" box and the sizes of its
// top-level boxes add up exactly to its length. A box's size is its 32-bit
// size field, or the 64-bit one after the type when that field is 1; a size of
// 0 runs the box to the end of the file. Throws PlatformError when the file
// cannot be read.
bool isCompleteMp4(const QString& path);

} // namespace tideglass
