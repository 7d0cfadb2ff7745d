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

// "bytes", "unicode", "utf8".
const char* StringModeName(TStringMode mode);
std::optional<TStringMode> ParseStringMode(std::string_view name);

} // namespace vesk
