#include "QuotedPieces.h"

namespace vesk {

bool TQuotedPieces::Next(TQuotedPiece& piece) {
    if (FPos >= FQuoted.size()) return false;
    if (FQuoted[FPos] == '#') {
        unsigned value = 0;
        for (++FPos; FPos < FQuoted.size() && FQuoted[FPos] >= '0' && FQuoted[FPos] <= '9'; ++FPos)
            value = value * 10 + static_cast<unsigned>(FQuoted[FPos] - '0');
        piece = {true, static_cast<char16_t>(value), {}};
        return true;
    }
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
        if (run[i] == '\'') ++i;
    }
}

} // namespace vesk
