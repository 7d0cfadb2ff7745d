// The identifiers of the text form (names, identifier values, set members), as the reader reads
// them and the writer's check expects them.
#pragma once

#include "CodePage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesk {

// An identifier is a letter, "_" or a byte above 127, then any of these and digits.
constexpr bool IsIdentifierStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
constexpr bool IsIdentifierByte(unsigned char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

namespace detail {
// 1: may start an identifier, 2: may continue one, 4: continues one and is ASCII; a look-up
// per byte on the reader's hot path.
constexpr std::array<std::uint8_t, 256> IdentifierClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        classes[byte] = static_cast<std::uint8_t>((IsIdentifierStart(byte) ? 1 : 0) |
                                                  (IsIdentifierByte(byte) ? 2 : 0) |
                                                  (IsIdentifierByte(byte) && c < 0x80 ? 4 : 0));
    }
    return classes;
}();
} // namespace detail

// The length of the identifier at the head of text (0 when none). Read by the characters of
// codePage when one is given: a lead byte and the trail byte it forms a character with are one
// character, so that a trail byte such as "\" or "@" stays inside the identifier. Without one
// (UTF-8, whose bytes above 127 are all identifier bytes) byte by byte.
inline std::size_t IdentifierLength(std::string_view text, const TCodePage* codePage) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0 || !(detail::IdentifierClasses[p[0]] & 1)) return 0;
    std::size_t i = p[0] < 0x80 ? 1 : 0;
    while (i < n && (detail::IdentifierClasses[p[i]] & 4))
        ++i;
    if (i == n || p[i] < 0x80) return i; // most names are ASCII
    if (!codePage || !codePage->IsDoubleByte()) {
        while (i < n && (detail::IdentifierClasses[p[i]] & 2))
            ++i;
        return i;
    }
    while (i < n && (detail::IdentifierClasses[p[i]] & 2)) {
        // A lead byte takes the trail byte it forms a character with along.
        const bool pair = p[i] >= 0x80 && codePage->IsLeadByte(p[i]) && i + 1 < n &&
                          codePage->DecodePair(p[i], p[i + 1]) != 0;
        i += pair ? 2 : 1;
    }
    return i;
}

// Text is one identifier as a whole; with dotted, identifiers joined by dots ("Font.Name").
bool IsIdentifier(std::string_view text, bool dotted, const TCodePage* codePage = nullptr);

} // namespace vesk
