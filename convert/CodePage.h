// Windows code pages by number: 8-bit bytes to UTF-16 and back, and lead bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

// One character of an 8-bit string. Length: the bytes it takes (1 or 2). Formed false: the byte
// forms no character in the code page and stands for its own value.
struct TByteCharacter {
    char16_t Unit;
    std::uint8_t Length;
    bool Formed;
};

// One Windows code page. Tables are computed once per code page, so every query on
// the hot path is a look-up. Instances are shared and immutable once built.
class TCodePage {
public:
    // The code page of that number; throws vesk::Exception when the platform has none.
    static const TCodePage& Get(unsigned codePage);

    unsigned Number() const { return FNumber; }
    bool IsDoubleByte() const { return FDoubleByte; }
    bool IsLeadByte(std::uint8_t b) const { return FLead[b]; }

    // The UTF-16 unit of a single byte that is not a lead byte; U+FFFD when it forms no character.
    char16_t DecodeSingle(std::uint8_t b) const { return FSingle[b]; }
    // The UTF-16 unit of a lead byte and its trail byte; 0 when the two form no character.
    char16_t DecodePair(std::uint8_t lead, std::uint8_t trail) const;

    // How a byte of an 8-bit string becomes a character, for every writer, reader and
    // comparer of such strings: a lead byte with its trail byte, when the two form a character,
    // is that character; any other byte its own character, or its byte value when it forms
    // none. Bytes points at the character, Count bytes from there are the string's rest (> 0).
    TByteCharacter CharacterAt(const unsigned char* bytes, std::size_t count) const {
        const unsigned char b = bytes[0];
        if (b < 0x80) return {b, 1, true};
        if (FLead[b] && count > 1) {
            const char16_t pair = DecodePair(b, bytes[1]);
            if (pair != 0) return {pair, 2, true};
        }
        const char16_t single = FSingle[b];
        if (single == u'\uFFFD') return {b, 1, false};
        return {single, 1, true};
    }

    // Whole-text conversions. Decode replaces what forms no character with U+FFFD;
    // a lead byte whose trail forms no character decodes alone and the trail is read again.
    std::u16string Decode(std::string_view bytes) const;
    // Encode writes '?' for what the code page cannot hold and returns false when it did.
    bool TryEncode(std::u16string_view text, std::string& out) const;
    // The same, appending to Out.
    bool TryEncodeAppend(std::u16string_view text, std::string& out) const;
    std::string Encode(std::u16string_view text) const;

    ~TCodePage();
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

private:
    explicit TCodePage(unsigned number);
    struct TTables;

    unsigned FNumber;
    bool FDoubleByte = false;
    bool FLead[256] = {};
    char16_t FSingle[256] = {};
    std::unique_ptr<TTables> FTables; // pair and encoding tables
};

// The Windows ANSI code page for a POSIX locale name such as "ko_KR.UTF-8" (1252 when unknown).
unsigned CodePageForLocale(std::string_view localeName);

// The system code page: the ANSI code page on Windows; on other systems the one of the
// user's locale (the first set of LC_ALL, LC_CTYPE, LANG).
unsigned SystemCodePage();

} // namespace vesk
