/*
 * Fills a string with a picture header sized to fit the requested length, then pads it with
 * generated pixel bytes.
 */
#include "PictureData.h"

#include <cstdint>

namespace vesk {

namespace {

void AppendLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

} // namespace

std::string MakeBitmapData(std::mt19937_64& rng, std::size_t bytes, bool withClassName) {
    std::string out;
    out.reserve(bytes + 64);
    if (withClassName) out += "\x07TBitmap";
    const std::size_t sizeFieldEnd = out.size() + 4;
    // For 1000 bytes with the class name, the size field ends at 12, so the image takes 988 bytes:
    // 311 pixels, width 18, height 17. Short requests fall back to a bare 54-byte header.
    const std::uint32_t bmpSize =
        static_cast<std::uint32_t>(bytes > sizeFieldEnd + 54 ? bytes - sizeFieldEnd : 54);
    AppendLe32(out, bmpSize);
    // File header: signature, size, reserved, offset of the pixels.
    out += "BM";
    AppendLe32(out, bmpSize);
    AppendLe32(out, 0);
    AppendLe32(out, 54);
    // Info header: its size, width, height, one plane of 24 bits, no compression.
    const std::uint32_t pixels = (bmpSize - 54) / 3;
    std::uint32_t width = 1;
    while (width * width < pixels)
        ++width;
    AppendLe32(out, 40);
    AppendLe32(out, width);
    AppendLe32(out, width ? pixels / width : 0);
    AppendLe32(out, 1 | 24u << 16);
    for (int i = 0; i < 6; ++i)
        AppendLe32(out, 0);

    // The lowest bit is forced on because a zero state would stay zero through the shifts below.
    std::uint64_t noise = rng() | 1;
    std::uint8_t shade = static_cast<std::uint8_t>(noise);
    while (out.size() < bytes) {
        noise ^= noise << 13;
        noise ^= noise >> 7;
        noise ^= noise << 17;
        shade = static_cast<std::uint8_t>(shade + (noise & 3));
        // One time in eight, on average, the three tested bits are zero and a noise byte replaces
        // the slowly rising shade.
        out += static_cast<char>((noise & 0x700) ? shade : static_cast<std::uint8_t>(noise >> 24));
    }
    // Cuts the headers when they alone exceed the requested length.
    out.resize(bytes);
    return out;
}

} // namespace vesk
