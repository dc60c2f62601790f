/*
 * Builds two back-to-back MP4 boxes whose declared sizes add up to the whole string.
 */
#include "mp4_bytes.h"

#include <stdexcept>

namespace tideglass::test {
namespace {

constexpr size_t boxHeaderSize = 8;

// size includes the eight header bytes and is written big-endian: 32 becomes 00 00 00 20.
std::string boxHeader(size_t size, const char* type)
{
    std::string header(4, '\0');
    for (int byte = 0; byte < 4; ++byte)
        header[size_t(byte)] = char((size >> (24 - 8 * byte)) & 0xff);
    return header + type;
}

} // namespace

std::string wholeMp4(size_t size, char seed)
{
    // The explicit length keeps the zero bytes inside the literal.
    const std::string brands("isom\0\0\x02\0isommp41", 16);
    const std::string ftyp = boxHeader(boxHeaderSize + brands.size(), "ftyp") + brands;
    // ftyp takes 24 bytes, so a size of 32 leaves an empty mdat.
    if (size < ftyp.size() + boxHeaderSize || size > 0xffffffffu)
        throw std::invalid_argument("an MP4 of this size has no room for its boxes");
    const size_t payloadSize = size - ftyp.size() - boxHeaderSize;
    std::string payload(payloadSize, '\0');
    for (size_t i = 0; i < payloadSize; ++i)
        payload[i] = char(seed + i * 13 + i / 251);
    return ftyp + boxHeader(boxHeaderSize + payloadSize, "mdat") + payload;
}

} // namespace tideglass::test
