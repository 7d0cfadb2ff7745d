// The words and characters of the text form: identifiers (names, identifier values, set
// members), the keywords of object headers and values, the words and suffixes of floats, and
// how keywords compare. The text reader, the check that a text reads back, the binary writer,
// the comparer and the viewer's colouring all ask here, so that they never disagree.
#pragma once

#include "CodePage.h"
#include "FormStreamReader.h"
#include "Utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

// Keywords compare as Pascal reads them, with SameAsciiWord (Utf8.h): ASCII letters in any
// case, other bytes as they are.

// The header keywords "object", "inherited" and "inline": the filer flags the word stands for
// (0, ffInherited, ffInline), or -1 for another word.
int HeaderKeywordFlags(std::string_view word);
// The keyword that filer flags are written with: "inherited" before "inline", else "object".
std::string_view HeaderKeyword(std::uint8_t flags);
// "end" closes an object and a collection item; "item" opens an item.
bool IsEndKeyword(std::string_view word);
bool IsItemKeyword(std::string_view word);
// A header keyword or "end": the word cannot stand for a property.
bool IsReservedWord(std::string_view word);

// The identifiers the value kinds without payload read as: "Null", "False", "True", "nil";
// empty for another kind.
constexpr std::string_view ValueKeyword(TValueType kind) {
    switch (kind) {
    case vaNull:
        return "Null";
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    default:
        return {};
    }
}
// The kind of such a keyword in any case (vaNull, vaFalse, vaTrue, vaNil); vaIdent for
// another identifier.
TValueType ValueKeywordKind(std::string_view word);

// The four float kinds the text form tells apart: no suffix, "s", "c", "d".
enum class TFloatKind : std::uint8_t { Fixed, Single, Currency, Date };
// The kind a float of the binary form is written as: vaSingle, vaCurrency and vaDate with their
// suffix, the others without.
constexpr TFloatKind FloatKindOf(TValueType kind) {
    return kind == vaSingle     ? TFloatKind::Single
           : kind == vaCurrency ? TFloatKind::Currency
           : kind == vaDate     ? TFloatKind::Date
                                : TFloatKind::Fixed;
}
// The suffix written after a float of the kind ("" for Fixed).
std::string_view FloatSuffix(TFloatKind kind);
// The kind of a suffix letter after a number, in any case; Fixed for another character.
TFloatKind FloatSuffixKind(char c);
// INF and NAN stand for floats wherever a value goes, followed by the suffix of their kind in
// lower case: the kind, or nothing for another word.
std::optional<TFloatKind> FloatWordKind(std::string_view word);

// Whether the text reader reads these back as the same name: a property name is a dotted
// identifier that is no reserved word; an identifier value one that is no float word.
bool ReadsAsPropertyName(std::string_view name);
bool ReadsAsIdentValue(std::string_view name);

// An identifier is a letter, "_" or a byte above 127, then any of these and digits.
constexpr bool IsIdentifierStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
constexpr bool IsIdentifierByte(unsigned char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

namespace detail {
// 1: may start an identifier, 2: may continue one, 4: continues one and is ASCII; a look-up
// per byte on the reader's hot path.
constexpr std::array<std::uint8_t, 256> IdentifierClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        classes[byte] = static_cast<std::uint8_t>((IsIdentifierStart(byte) ? 1 : 0) |
                                                  (IsIdentifierByte(byte) ? 2 : 0) |
                                                  (IsIdentifierByte(byte) && c < 0x80 ? 4 : 0));
    }
    return classes;
}();
} // namespace detail

// The length of the identifier at the head of text (0 when none). Read by the characters of
// codePage when one is given: a lead byte and the trail byte it forms a character with are one
// character, so that a trail byte such as "\" or "@" stays inside the identifier. Without one
// (UTF-8, whose bytes above 127 are all identifier bytes) byte by byte.
inline std::size_t IdentifierLength(std::string_view text, const TCodePage* codePage) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0 || !(detail::IdentifierClasses[p[0]] & 1)) return 0;
    std::size_t i = p[0] < 0x80 ? 1 : 0;
    while (i < n && (detail::IdentifierClasses[p[i]] & 4))
        ++i;
    if (i == n || p[i] < 0x80) return i; // most names are ASCII
    if (!codePage || !codePage->IsDoubleByte()) {
        while (i < n && (detail::IdentifierClasses[p[i]] & 2))
            ++i;
        return i;
    }
    while (i < n && (detail::IdentifierClasses[p[i]] & 2)) {
        // A lead byte takes the trail byte it forms a character with along.
        const bool pair = p[i] >= 0x80 && codePage->IsLeadByte(p[i]) && i + 1 < n &&
                          codePage->DecodePair(p[i], p[i + 1]) != 0;
        i += pair ? 2 : 1;
    }
    return i;
}

// Text is one identifier as a whole; with dotted, identifiers joined by dots ("Font.Name").
bool IsIdentifier(std::string_view text, bool dotted, const TCodePage* codePage = nullptr);

} // namespace vesk
