// The identifiers of the text form (names, identifier values, set members), as the reader reads
// them and the writer's check expects them.
#pragma once

#include <cstddef>
#include <string_view>

namespace vesk {

class TCodePage;

// An identifier is a letter, "_" or a byte above 127, then any of these and digits.
constexpr bool IsIdentifierStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
constexpr bool IsIdentifierByte(unsigned char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// The length of the identifier at the head of text (0 when none). Read by the characters of
// codePage when one is given: a lead byte and the trail byte it forms a character with are one
// character, so that a trail byte such as "\" or "@" stays inside the identifier. Without one
// (UTF-8, whose bytes above 127 are all identifier bytes) byte by byte.
std::size_t IdentifierLength(std::string_view text, const TCodePage* codePage);

// Text is one identifier as a whole; with dotted, identifiers joined by dots ("Font.Name").
bool IsIdentifier(std::string_view text, bool dotted, const TCodePage* codePage = nullptr);

} // namespace vesk
