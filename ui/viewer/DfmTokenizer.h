// Token classes of the text form syntax, found byte by byte without any editor behind them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// One style number per class; the editor's lexer uses them as its style numbers.
enum TDfmTokenClass : std::uint8_t {
    tcSpace = 0,
    tcComment = 1,
    tcKeyword = 2,
    tcNumber = 3,
    tcString = 4,
    tcSymbol = 5,
    tcIdentifier = 6,
};

constexpr int DfmTokenClassCount = 7;

// Classifies UTF-8 text. Only a comment ("{" to "}") runs across line ends, so the state
// carried from one piece of text to the next is whether it starts inside a comment.
class TDfmTokenizer {
public:
    // Writes one TDfmTokenClass per byte of text into classes (length bytes) and returns
    // whether the text ends inside a comment. Bytes of a character above U+007F count as
    // identifier characters.
    static bool Classify(const char* text, std::size_t length, bool inComment,
                         std::uint8_t* classes);
};

} // namespace vesk
