// UTF-8 and UTF-16 conversions with the strictness the form formats ask for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// Strict decoding: nothing when the bytes are not well-formed UTF-8.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes);

// Lenient repair: each malformed sequence (a maximal ill-formed subpart) becomes U+FFFD,
// the rest is kept; the result is well-formed UTF-8.
std::string RepairUtf8(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Appends the UTF-8 form of one code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// Well-formed UTF-8 to UTF-16 (callers check well-formedness first or repair).
std::u16string Utf8ToUtf16(std::string_view bytes);

} // namespace vesk
