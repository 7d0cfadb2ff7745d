// How string values with characters outside ASCII are written in the text form.
#pragma once

#include <optional>
#include <string_view>

namespace vesk {

enum class TStringMode {
    // A byte above 127 of an 8-bit string escapes its byte value, a double-byte character
    // the value of its UTF-16 unit: the classic text form.
    Bytes,
    // Every character escapes its UTF-16 unit, as Unicode IDEs read every escape.
    Unicode,
    // Characters from 32 on are written as they are, in UTF-8 behind a byte-order mark.
    Utf8
};

// Characters that the utf8 mode writes as "#" escapes although a UTF-8 text could hold them:
// the controls (below 32, DEL and C1), the apostrophe, and the invisible characters that break
// or reorder lines in editors and reviews: the line and paragraph separators U+2028 and U+2029
// and the bidirectional embeddings, overrides and isolates U+202A-U+202E and U+2066-U+2069.
bool IsEscapedInUtf8Text(char16_t unit);

// "bytes", "unicode", "utf8".
const char* StringModeName(TStringMode mode);
std::optional<TStringMode> ParseStringMode(std::string_view name);

} // namespace vesk
