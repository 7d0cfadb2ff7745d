/*
 * Checks, repairs and converts between UTF-8 and UTF-16. SequenceLength alone decides what is
 * well-formed; the loops over UTF-8 step by its result, or by the length of the bad part, so they
 * always advance. Strict decoding refuses bad input, while the other conversions put U+FFFD in its
 * place.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace vesk {

namespace {

// Length of the well-formed sequence at s[i], or 0 when the bytes there are ill-formed.
// On failure `bad` is the length of the maximal ill-formed subpart (at least 1).
std::size_t SequenceLength(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    bad = 1;
    if (b0 < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        // The second byte's range is narrowed after four lead bytes: E0 and F0 would otherwise
        // allow overlong forms, ED the surrogates D800 to DFFF, and F4 values above 10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 upwards start no sequence; bad stays 1, so just this
        // byte is skipped.
        return 0;
    }
    for (std::size_t k = 1; k < need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        const std::uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) return 0;
        // Counts the bytes accepted so far: E2 82 41 fails at its third byte with bad at 2, and
        // the 41 is then read as a letter of its own.
        bad = k + 1;
    }
    return need;
}

// Needs a nonzero len from SequenceLength for the same position, as neither bounds nor byte values
// are checked here.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t len) {
    const auto b = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<std::uint8_t>(s[i + k]));
    };
    switch (len) {
    case 1:
        return b(0);
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // For U+1F600 this leaves F600, whose upper ten bits 3D give D83D and lower ten bits 200
        // give DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

} // namespace

bool IsAscii(std::string_view bytes) {
    // Eight bytes at a time: names and identifiers are checked for every object and property.
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        // Copying avoids an unaligned read; the mask then tests the top bit of all eight bytes, in
        // whatever byte order.
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; n > 0; ++p, --n)
        if (static_cast<std::uint8_t>(*p) >= 0x80) return false;
    return true;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t bad;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(bytes, i, bad);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes) {
    if (!IsWellFormedUtf8(bytes)) return std::nullopt;
    return Utf8ToUtf16(bytes);
}

std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t bad;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(bytes, i, bad);
        if (len == 0) {
            // U+FFFD takes three bytes, so a repaired text can outgrow the reserved size.
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form; only this unit is replaced, and
            // the next is read afresh.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    // Enough for any input: four bytes give at most two units, and shorter sequences or bad parts
    // give one.
    out.reserve(bytes.size());
    std::size_t bad;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(bytes, i, bad);
        if (len == 0) {
            out.push_back(u'\xFFFD');
            i += bad;
        } else {
            AppendUtf16(out, DecodeAt(bytes, i, len));
            i += len;
        }
    }
    return out;
}

} // namespace vesk
