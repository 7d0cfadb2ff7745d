// The one reading of a string as the text reader keeps it (TStringForm::Quoted): quoted runs,
// with '' standing for an apostrophe, and "#" escapes in decimal, in the order written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

struct TQuotedPiece {
    bool Escape = false;
    char16_t Value = 0;   // an escape's code
    std::string_view Run; // a run's bytes between its quotes, apostrophes still doubled
};

class TQuotedPieces {
public:
    explicit TQuotedPieces(std::string_view quoted) : FQuoted(quoted) {}
    // The next piece; false after the last. Inline: strings of many escapes take one call each.
    bool Next(TQuotedPiece& piece) {
        if (FPos >= FQuoted.size()) return false;
        if (FQuoted[FPos] == '#') {
            unsigned value = 0;
            for (++FPos; FPos < FQuoted.size() && FQuoted[FPos] >= '0' && FQuoted[FPos] <= '9';
                 ++FPos)
                value = value * 10 + static_cast<unsigned>(FQuoted[FPos] - '0');
            piece = {true, static_cast<char16_t>(value), {}};
            return true;
        }
        return NextRun(piece);
    }

private:
    bool NextRun(TQuotedPiece& piece);

    std::string_view FQuoted;
    std::size_t FPos = 0;
};

// Appends a run's bytes with each doubled apostrophe made one.
void AppendRun(std::string& out, std::string_view run);

} // namespace vesk
