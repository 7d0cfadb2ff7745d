/*
 * Translates string modes to names and back through one table, so a new mode needs an entry there;
 * names match case-sensitively, and an unknown one gives nullopt.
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

const char* StringModeName(TStringMode mode) {
    for (const auto& entry : ModeNames) {
        if (entry.Mode == mode) return entry.Name;
    }
    // Reached for a mode without a table entry.
    return "bytes";
}

std::optional<TStringMode> ParseStringMode(std::string_view name) {
    for (const auto& entry : ModeNames) {
        if (name == entry.Name) return entry.Mode;
    }
    return std::nullopt;
}

} // namespace vesk
