#include "NameFold.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/uchar.h>
#endif

namespace vesk {

namespace {

constexpr char32_t RawByteBase = 0x110000; // beyond Unicode: an undecodable byte

char32_t FoldCodePoint(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    if (c >= RawByteBase) return c;
#ifdef _WIN32
    if (c > 0xFFFF) return c; // the platform's upper-case table covers the BMP
    // With the high word zero, CharUpperW takes the argument as one character, not a string
    // pointer, and returns the result in the low word.
    const auto upper = reinterpret_cast<ULONG_PTR>(
        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c))));
    return static_cast<char32_t>(upper & 0xFFFF);
#else
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
#endif
}

// Decodes one code point at pos and advances pos; malformed input yields a raw byte.
char32_t DecodeAt(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    }
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return RawByteBase + b0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return RawByteBase + b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t MinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return RawByteBase + b0;
    }
    pos += len;
    return cp;
}

} // namespace

void AppendFoldedName(std::string_view name, std::u32string& out) {
    std::size_t pos = 0;
    while (pos < name.size())
        out.push_back(FoldCodePoint(DecodeAt(name, pos)));
}

int CompareNamesIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = FoldCodePoint(DecodeAt(a, i));
        const char32_t cb = FoldCodePoint(DecodeAt(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // The folded names are equal here, so bytes decide: "a" against "A" gives 1, as 0x61 is above
    // 0x41.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace vesk
