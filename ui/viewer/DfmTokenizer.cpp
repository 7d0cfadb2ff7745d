/*
 * Gives every byte of a piece of form text a token class, in one pass and without allocating.
 * Tables built at compile time turn the first byte of a token into a kind, a switch on that kind
 * finds where the token ends, and the bytes from start to end are filled with one class. Only an
 * open comment is carried between calls: the caller hands the result for one piece to the next as
 * its starting state.
 */
#include "DfmTokenizer.h"

#include "TextLexicon.h"

#include <array>
#include <cstring>

namespace vesk {

namespace {

// Character kinds for the first byte of a token.
enum TCharKind : std::uint8_t {
    ckSpace,
    ckLetter, // letters, "_" and the bytes of non-ASCII characters
    ckDigit,
    ckQuote,
    ckHash,
    ckDollar,
    ckBrace,
    ckSymbol,
    ckOther,
};

struct TTables {
    // Indexed by the first byte of a token; the other tables decide how far the token runs on.
    std::array<std::uint8_t, 256> Kind{};
    std::array<bool, 256> IdentChar{};
    // Takes in dots and exponent letters wherever they stand, so 1.5e3 is one number; signs are
    // left out.
    std::array<bool, 256> NumberChar{};
    std::array<bool, 256> HexDigit{};
};

constexpr TTables MakeTables() {
    TTables t{};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = IsIdentifierStart(byte);
        const bool digit = c >= '0' && c <= '9';
        std::uint8_t kind = ckOther;
        // Tested first, so CR, LF, NUL and the other control characters fall into runs of space.
        if (c <= 0x20 || c == 0x7F)
            kind = ckSpace;
        else if (letter)
            kind = ckLetter;
        else if (digit)
            kind = ckDigit;
        else if (c == '\'')
            kind = ckQuote;
        else if (c == '#')
            kind = ckHash;
        else if (c == '$')
            kind = ckDollar;
        else if (c == '{')
            kind = ckBrace;
        else if (c == '(' || c == ')' || c == ',' || c == '.' || c == '/' || c == '<' || c == '=' ||
                 c == '>' || c == '[' || c == ']')
            kind = ckSymbol;
        t.Kind[byte] = kind;
        t.IdentChar[byte] = IsIdentifierByte(byte);
        t.NumberChar[byte] = digit || c == '.' || c == 'e' || c == 'E';
        t.HexDigit[byte] = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    return t;
}

constexpr TTables Tables = MakeTables();

} // namespace

bool TDfmTokenizer::Classify(const char* text, std::size_t length, bool inComment,
                             std::uint8_t* classes) {
    // An empty piece must hand the comment state on unchanged.
    if (length == 0) return inComment; // the buffers may then be null
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    if (inComment) {
        const void* close = std::memchr(p, '}', length);
        // One past the brace, which still belongs to the comment: in "ab} x" the brace is at 2, so
        // bytes 0 to 2 are comment and the scan goes on at 3.
        const std::size_t end =
            close ? static_cast<std::size_t>(static_cast<const unsigned char*>(close) - p) + 1
                  : length;
        std::memset(classes, tcComment, end);
        if (!close) return true;
        i = end;
    }
    // Each case must move i by at least one byte and set cls, or else return; otherwise the loop
    // would not end or would fill in an unset class.
    while (i < length) {
        const std::size_t start = i;
        std::uint8_t cls;
        switch (Tables.Kind[p[i]]) {
        case ckSpace:
            do
                ++i;
            while (i < length && Tables.Kind[p[i]] == ckSpace);
            cls = tcSpace;
            break;
        case ckLetter:
            do
                ++i;
            while (i < length && Tables.IdentChar[p[i]]);
            cls = IsReservedWord({text + start, i - start}) ? tcKeyword : tcIdentifier;
            break;
        case ckDigit:
            do
                ++i;
            while (i < length && Tables.NumberChar[p[i]]);
            cls = tcNumber;
            break;
        case ckQuote:
            // "''" inside a string stands for one quote; an unclosed string ends with the line.
            ++i;
            while (i < length) {
                const unsigned char c = p[i];
                // The line end is not consumed, so it becomes the start of a space token.
                if (c == '\r' || c == '\n') break;
                ++i;
                if (c == '\'') {
                    // 'a''b' is thus one token of six bytes. The check for length keeps a quote in
                    // the last byte from reading past the text.
                    if (i < length && p[i] == '\'')
                        ++i;
                    else
                        break;
                }
            }
            cls = tcString;
            break;
        case ckHash:
            ++i;
            // Each character code is a token of its own: #13#10 gives two string tokens. A "#"
            // without a digit counts as an identifier.
            if (i < length && p[i] >= '0' && p[i] <= '9') {
                do
                    ++i;
                while (i < length && p[i] >= '0' && p[i] <= '9');
                cls = tcString;
            } else {
                cls = tcIdentifier;
            }
            break;
        case ckDollar:
            ++i;
            if (i < length && Tables.HexDigit[p[i]]) {
                do
                    ++i;
                while (i < length && Tables.HexDigit[p[i]]);
                cls = tcNumber;
            } else {
                cls = tcIdentifier;
            }
            break;
        case ckBrace: {
            // With the brace in the last byte the searched length is 0, nothing is found and the
            // comment stays open.
            const void* close = std::memchr(p + i + 1, '}', length - i - 1);
            if (!close) {
                std::memset(classes + start, tcComment, length - start);
                return true;
            }
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(close) - p) + 1;
            cls = tcComment;
            break;
        }
        case ckSymbol:
            ++i;
            cls = tcSymbol;
            break;
        // Signs, colons and a stray "}" arrive here one byte at a time, so -12 is an identifier
        // byte followed by a number.
        default:
            ++i;
            cls = tcIdentifier;
            break;
        }
        std::memset(classes + start, cls, i - start);
    }
    return false;
}

} // namespace vesk
