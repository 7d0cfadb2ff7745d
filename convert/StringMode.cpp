/*
 * Maps string modes to names and back through one table, and picks the UTF-16 units that UTF-8
 * text must escape.
 */
#include "StringMode.h"

namespace vesk {

namespace {

constexpr struct {
    TStringMode Mode;
    const char* Name;
} ModeNames[] = {
    {TStringMode::Bytes, "bytes"},
    {TStringMode::Unicode, "unicode"},
    {TStringMode::Utf8, "utf8"},
};

} // namespace

bool IsEscapedInUtf8Text(char16_t unit) {
    return unit < 32 || unit == '\'' || (unit >= 0x7F && unit < 0xA0) || unit == 0x2028 ||
           unit == 0x2029 || (unit >= 0x202A && unit <= 0x202E) ||
           (unit >= 0x2066 && unit <= 0x2069);
}

const char* StringModeName(TStringMode mode) {
    for (const auto& entry : ModeNames) {
        if (entry.Mode == mode) return entry.Name;
    }
    // Reached only by a value without a row in the table.
    return "bytes";
}

// The match is exact, case included: "UTF8" gives nullopt.
std::optional<TStringMode> ParseStringMode(std::string_view name) {
    for (const auto& entry : ModeNames) {
        if (name == entry.Name) return entry.Mode;
    }
    return std::nullopt;
}

} // namespace vesk
