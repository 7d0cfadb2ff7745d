/*
 * Finds the end of a quoted run without copying; doubled apostrophes are undone only when the run
 * is appended.
 */
#include "QuotedPieces.h"

namespace vesk {

bool TQuotedPieces::NextRun(TQuotedPiece& piece) {
    const std::size_t start = ++FPos;
    for (; FPos < FQuoted.size(); ++FPos) {
        if (FQuoted[FPos] != '\'') continue;
        if (FPos + 1 < FQuoted.size() && FQuoted[FPos + 1] == '\'') {
            ++FPos;
            continue;
        }
        break;
    }
    piece = {false, 0, FQuoted.substr(start, FPos - start)};
    ++FPos; // the closing quote
    return true;
}

void AppendRun(std::string& out, std::string_view run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        out += run[i];
        // Skips the second apostrophe of a pair, so it''s becomes it's.
        if (run[i] == '\'') ++i;
    }
}

} // namespace vesk
