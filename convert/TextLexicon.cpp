/*
 * Sorts single words of the text form into keywords, float words and identifiers, keeping no state
 * between calls. The tests build on one another: reserved words follow from the header and end
 * tests, and the two name checks combine the identifier test with the words that would read as
 * something else.
 */
#include "TextLexicon.h"

namespace vesk {

int HeaderKeywordFlags(std::string_view word) {
    if (SameAsciiWord(word, "object")) return 0;
    if (SameAsciiWord(word, "inherited")) return ffInherited;
    if (SameAsciiWord(word, "inline")) return ffInline;
    return -1;
}

std::string_view HeaderKeyword(std::uint8_t flags) {
    if (flags & ffInherited) return "inherited";
    if (flags & ffInline) return "inline";
    return "object";
}

bool IsEndKeyword(std::string_view word) {
    return SameAsciiWord(word, "end");
}

bool IsItemKeyword(std::string_view word) {
    return SameAsciiWord(word, "item");
}

bool IsReservedWord(std::string_view word) {
    return IsEndKeyword(word) || HeaderKeywordFlags(word) >= 0;
}

TValueType ValueKeywordKind(std::string_view word) {
    for (const TValueType kind : {vaNull, vaFalse, vaTrue, vaNil})
        if (SameAsciiWord(word, ValueKeyword(kind))) return kind;
    return vaIdent;
}

std::string_view FloatSuffix(TFloatKind kind) {
    switch (kind) {
    case TFloatKind::Single:
        return "s";
    case TFloatKind::Currency:
        return "c";
    case TFloatKind::Date:
        return "d";
    case TFloatKind::Fixed:
        break;
    }
    return "";
}

TFloatKind FloatSuffixKind(char c) {
    switch (AsciiLower(c)) {
    case 's':
        return TFloatKind::Single;
    case 'c':
        return TFloatKind::Currency;
    case 'd':
        return TFloatKind::Date;
    default:
        return TFloatKind::Fixed;
    }
}

std::optional<TFloatKind> FloatWordKind(std::string_view word) {
    // A word shorter than three characters gives a shorter head that matches neither, so word[3]
    // is read only when the size is four.
    const std::string_view head = word.substr(0, 3);
    if (head != "INF" && head != "NAN") return std::nullopt;
    if (word.size() == 3) return TFloatKind::Fixed;
    // FloatSuffixKind takes either case, so capitals are refused here: "INFs" gives Single, "INFS"
    // is an ordinary identifier.
    if (word.size() != 4 || AsciiLower(word[3]) != word[3]) return std::nullopt;
    const TFloatKind kind = FloatSuffixKind(word[3]);
    // Fixed here means the fourth character is no suffix, as in "INFx".
    if (kind == TFloatKind::Fixed) return std::nullopt;
    return kind;
}

bool IsIdentifier(std::string_view text, bool dotted, const TCodePage* codePage) {
    for (;;) {
        const std::size_t n = IdentifierLength(text, codePage);
        if (n == 0) return false;
        if (n == text.size()) return true;
        if (!dotted || text[n] != '.') return false;
        // The dot goes too, so "Font." leaves an empty text, whose length 0 makes the result
        // false.
        text.remove_prefix(n + 1);
    }
}

bool ReadsAsPropertyName(std::string_view name) {
    return IsIdentifier(name, true) && !IsReservedWord(name);
}

bool ReadsAsIdentValue(std::string_view name) {
    return IsIdentifier(name, true) && !FloatWordKind(name);
}

} // namespace vesk
