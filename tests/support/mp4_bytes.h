#pragma once
// Bytes that a download counts as a whole MP4: its top-level boxes, an ftyp
// box first, add up exactly to its length. Tests serve these where a real
// clip would be wasted effort.

#include <string>

namespace tideglass::test {

// An ftyp box, then an mdat box of patterned bytes (seeded by seed) that
// fills the whole to size bytes; size is at least 32.
std::string wholeMp4(size_t size, char seed = 'm');

} // namespace tideglass::test
