// UTF-8 and UTF-16 conversions with the strictness the form formats ask for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// ASCII letters in lower case, other bytes as they are.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Equal but for the case of ASCII letters: how keywords, character sets and locale names
// compare, whatever the user's locale. Inline: every property name read or checked meets the
// keywords.
inline bool SameAsciiWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// Strict decoding: nothing when the bytes are not well-formed UTF-8.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes);

// Lenient repair: each malformed sequence (a maximal ill-formed subpart) becomes U+FFFD,
// the rest is kept; the result is well-formed UTF-8.
std::string RepairUtf8(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Writes the UTF-8 form of one code point (at most U+10FFFF) to out, which has room for four
// bytes; returns the number of bytes written.
inline std::size_t EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Appends the UTF-8 form of one code point (at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, EncodeUtf8(c, bytes));
}

// Well-formed UTF-8 to UTF-16 (callers check well-formedness first or repair).
std::u16string Utf8ToUtf16(std::string_view bytes);

} // namespace vesk
