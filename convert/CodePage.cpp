/*
 * Converts between 8-bit Windows code pages and UTF-16 by table look-up. A short-lived native
 * converter, over the Windows API or ICU, answers for one character at a time. The TCodePage
 * constructor asks it about each byte and each pair behind a lead byte; the first encode opens
 * another converter and fills the reverse table, which keeps only entries the decoding tables
 * confirm. Get builds an instance on first request and shares it from a locked cache. The
 * functions at the end choose a code page number from a locale name or the system's settings.
 */
#include "CodePage.h"

#include "Exceptions.h"
#include "Utf8.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/ucnv.h>
#endif

namespace vesk {

namespace {

// Marks a byte that has no character of its own, lead bytes included. CharacterAt in the header
// tests for the same value to report Formed false, so the two must stay equal.
constexpr char16_t ReplacementChar = u'\uFFFD';
// Encoding table entry of a unit the code page cannot hold. A real entry is the byte itself
// (below 0x100) or lead << 8 | trail; no supported code page has the pair FF FF.
constexpr std::uint16_t NoBytes = 0xFFFF;

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
// Surrogates never get an entry in the encoding table, so a lone half is written as '?' like any
// unit the code page lacks.
bool IsSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// Callers go on without a check after this call, so it must not return.
[[noreturn]] void ThrowUnsupported(unsigned number,
                                   const char* reason = "no 8-bit or double-byte Windows code "
                                                        "page has this number") {
    throw Exception("Code page " + std::to_string(number) + " is not supported: " + reason);
}

// The UTF-16, UTF-32, UTF-7 and UTF-8 numbers: the platform may open them, but the 8-bit
// strings of a form are never in them.
void RefuseUnicode(unsigned number) {
    // Both constructors ask this before they open anything, so 65001 is refused with this reason
    // on every platform.
    for (const unsigned unicode : {1200u, 1201u, 12000u, 12001u, 65000u, 65001u}) {
        if (number == unicode)
            ThrowUnsupported(number, "it is a Unicode encoding, and the 8-bit strings of a form "
                                     "are in an 8-bit or double-byte Windows code page");
    }
}

// ICU's table for 932 is IBM's: it swaps 1A, 1C and 7F and lacks five single bytes that
// Windows maps, and wine's table lacks those five too. These bytes decode and encode as
// Windows does, on every system.
struct TByteFix {
    std::uint8_t Byte;
    char16_t Unit;
};
// The last four bytes go to private use units, so each has a unit of its own and comes back as the
// same byte.
constexpr TByteFix Fixes932[] = {{0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}, {0x80, 0x0080},
                                 {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// The span is empty for any other number, and the loops over it then do nothing.
std::span<const TByteFix> ByteFixes(unsigned number) {
    if (number == 932) return Fixes932;
    return {};
}

// The platform's conversion of one code page, used only while the tables are built.
class TNativeConverter {
public:
    explicit TNativeConverter(unsigned number);
    ~TNativeConverter();
    TNativeConverter(const TNativeConverter&) = delete;
    TNativeConverter& operator=(const TNativeConverter&) = delete;

    bool IsDoubleByte() const { return FDoubleByte; }
    bool IsLeadByte(std::uint8_t b) const { return FLead[b]; }
    // The character of 1 or 2 bytes when they form exactly one BMP character; 0 (with ok
    // false) otherwise.
    char16_t DecodeOne(const char* bytes, int count, bool& ok);
    // The bytes of one BMP unit as in the encoding table; NoBytes when it has none. The caller
    // keeps only what decodes back to the unit, as Windows does without best fit.
    std::uint16_t EncodeUnit(char16_t unit);

private:
    unsigned FNumber;
    bool FDoubleByte = false;
    // Stays all false for a single-byte code page.
    bool FLead[256] = {};
#ifndef _WIN32
    UConverter* FConverter = nullptr;
#endif
};

#ifdef _WIN32

TNativeConverter::TNativeConverter(unsigned number) : FNumber(number) {
    RefuseUnicode(number);
    CPINFO info;
    if (!IsValidCodePage(number) || !GetCPInfo(number, &info)) ThrowUnsupported(number);
    // EncodeUnit's two-byte buffer and the 16-bit table entries rely on this limit.
    if (info.MaxCharSize > 2)
        ThrowUnsupported(number, "it is not an 8-bit or double-byte code page");
    FDoubleByte = info.MaxCharSize == 2;
    if (FDoubleByte) {
        for (int b = 0; b < 256; ++b)
            FLead[b] = IsDBCSLeadByteEx(number, static_cast<BYTE>(b)) != 0;
    }
}

TNativeConverter::~TNativeConverter() = default;

// The fixes come before the platform's answer and apply to single bytes only, so a pair that
// starts with one of these values is still left to the platform.
char16_t TNativeConverter::DecodeOne(const char* bytes, int count, bool& ok) {
    for (const auto& fix : ByteFixes(FNumber)) {
        if (count == 1 && fix.Byte == static_cast<std::uint8_t>(bytes[0])) {
            ok = true;
            return fix.Unit;
        }
    }
    // With room for two units, two bytes that are really two characters give the count 2 and are
    // refused, as is an invalid sequence, which gives 0.
    wchar_t out[2];
    ok = MultiByteToWideChar(FNumber, MB_ERR_INVALID_CHARS, bytes, count, out, 2) == 1;
    return ok ? static_cast<char16_t>(out[0]) : 0;
}

std::uint16_t TNativeConverter::EncodeUnit(char16_t unit) {
    for (const auto& fix : ByteFixes(FNumber)) {
        if (fix.Unit == unit) return fix.Byte;
    }
    wchar_t in = static_cast<wchar_t>(unit);
    char out[2];
    BOOL usedDefault = FALSE;
    int n =
        WideCharToMultiByte(FNumber, WC_NO_BEST_FIT_CHARS, &in, 1, out, 2, nullptr, &usedDefault);
    // Windows reports a unit it cannot map by setting the flag while still writing a default
    // character, so the count alone would not show it.
    if (usedDefault || n < 1) return NoBytes;
    auto b0 = static_cast<std::uint8_t>(out[0]);
    // The lead byte goes in the high half: 82 and A0 become 82A0. A single byte stays below 100
    // hex, which is how the encoder tells the two apart.
    return n == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>(out[1]));
}

#else

TNativeConverter::TNativeConverter(unsigned number) : FNumber(number) {
    RefuseUnicode(number);
    UErrorCode err = U_ZERO_ERROR;
    // Aliases such as windows-949 open with a warning; only a failure counts.
    FConverter = ucnv_open(("windows-" + std::to_string(number)).c_str(), &err);
    if (U_FAILURE(err) || !FConverter) ThrowUnsupported(number);
    const int maxSize = ucnv_getMaxCharSize(FConverter);
    // A stateful converter gives a byte a meaning that depends on shift bytes before it, which
    // tables indexed by the bytes alone cannot express.
    if (maxSize > 2 || ucnv_getType(FConverter) == UCNV_EBCDIC_STATEFUL) {
        // The destructor does not run when a constructor throws, so the converter has to be closed
        // here first.
        ucnv_close(FConverter);
        ThrowUnsupported(number, "it is not an 8-bit or double-byte code page");
    }
    // Stop at a bad sequence instead of substituting, so that it is seen.
    ucnv_setToUCallBack(FConverter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // The same in the other direction: a substitution byte would look like a real encoding of the
    // unit.
    ucnv_setFromUCallBack(FConverter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (maxSize == 2) {
        UBool starters[256] = {};
        // A separate error code, so that failing to get the starters leads to the probe below and
        // leaves the earlier result alone.
        UErrorCode startErr = U_ZERO_ERROR;
        ucnv_getStarters(FConverter, starters, &startErr);
        for (int b = 0; b < 256; ++b) {
            if (U_SUCCESS(startErr)) {
                FLead[b] = starters[b];
            } else {
                // A lead byte alone is a truncated character.
                ucnv_resetToUnicode(FConverter);
                UErrorCode err1 = U_ZERO_ERROR;
                const char byte = static_cast<char>(b);
                const char* src = &byte;
                ucnv_getNextUChar(FConverter, &src, &byte + 1, &err1);
                // Any other outcome, a complete character or an illegal byte, means that the byte
                // does not begin a pair.
                FLead[b] = err1 == U_TRUNCATED_CHAR_FOUND;
            }
        }
    }
    // The lead bytes found decide, not the size ICU reports: a converter without any is treated as
    // single-byte and gets no pair table.
    for (bool lead : FLead)
        FDoubleByte = FDoubleByte || lead;
}

TNativeConverter::~TNativeConverter() {
    ucnv_close(FConverter);
}

char16_t TNativeConverter::DecodeOne(const char* bytes, int count, bool& ok) {
    for (const auto& fix : ByteFixes(FNumber)) {
        if (count == 1 && fix.Byte == static_cast<std::uint8_t>(bytes[0])) {
            ok = true;
            return fix.Unit;
        }
    }
    // An earlier call may have stopped inside a sequence; without the reset its leftover bytes
    // could join these.
    ucnv_resetToUnicode(FConverter);
    UErrorCode err = U_ZERO_ERROR;
    const char* src = bytes;
    UChar32 c = ucnv_getNextUChar(FConverter, &src, bytes + count, &err);
    // ICU reads just one character, so two bytes that are two characters leave src short of the
    // end and are refused. A character above FFFF is refused too, because it needs two units.
    ok = U_SUCCESS(err) && src == bytes + count && c >= 0 && c <= 0xFFFF;
    return ok ? static_cast<char16_t>(c) : 0;
}

std::uint16_t TNativeConverter::EncodeUnit(char16_t unit) {
    for (const auto& fix : ByteFixes(FNumber)) {
        if (fix.Unit == unit) return fix.Byte;
    }
    ucnv_resetFromUnicode(FConverter);
    UErrorCode err = U_ZERO_ERROR;
    const UChar in = unit;
    const UChar* src = &in;
    char out[4];
    char* dst = out;
    // The flush argument is true because this one unit is the whole input, so nothing is held back
    // for a later call.
    ucnv_fromUnicode(FConverter, &dst, out + sizeof out, &src, &in + 1, nullptr, true, &err);
    const auto n = dst - out;
    // More than two bytes would not fit the 16-bit entry, so such a result counts as none.
    if (U_FAILURE(err) || n < 1 || n > 2) return NoBytes;
    auto b0 = static_cast<std::uint8_t>(out[0]);
    return n == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>(out[1]));
}

#endif

} // namespace

// Defined here so that the header needs neither the mutex nor the vector header.
struct TCodePage::TTables {
    std::vector<char16_t> Pairs; // lead << 8 | trail; empty for a single-byte code page
    // Encoding is filled from a const method of an instance that threads may share; this flag lets
    // one of them build it while the others wait.
    std::once_flag EncodingBuilt;
    std::vector<std::uint16_t> Encoding; // per BMP unit; built on the first encode
};

// Fills all that decoding needs. The native converter lives only as long as this constructor, and
// its exception for an unsupported number passes through to Get.
TCodePage::TCodePage(unsigned number) : FNumber(number), FTables(std::make_unique<TTables>()) {
    TNativeConverter native(number);
    FDoubleByte = native.IsDoubleByte();
    for (int b = 0; b < 256; ++b) {
        FLead[b] = native.IsLeadByte(static_cast<std::uint8_t>(b));
        const char byte = static_cast<char>(b);
        bool ok = false;
        // A lead byte is not decoded alone. It keeps ok false and so gets U+FFFD, which is what
        // Decode writes when no valid trail byte follows.
        const char16_t c = FLead[b] ? 0 : native.DecodeOne(&byte, 1, ok);
        FSingle[b] = ok ? c : ReplacementChar;
    }
    if (!FDoubleByte) return;
    // A pair that decodes to a supplementary character is stored as 0: it has no single unit.
    FTables->Pairs.assign(0x10000, 0);
    for (int lead = 0; lead < 256; ++lead) {
        if (!FLead[lead]) continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            bool ok = false;
            // Lead 82 and trail A0 land at index 82A0. DecodeOne returns 0 whenever ok is false,
            // so the flag needs no check here.
            FTables->Pairs[static_cast<std::size_t>(lead << 8 | trail)] =
                native.DecodeOne(bytes, 2, ok);
        }
    }
}

// Stands here because the unique_ptr needs the complete TTables to delete it.
TCodePage::~TCodePage() = default;

// The lock is held while the tables are built, so two threads asking for one number cannot build
// it twice. A built instance is never removed, so the reference stays valid until the statics are
// destroyed at exit.
const TCodePage& TCodePage::Get(unsigned codePage) {
    static std::mutex guard;
    static std::map<unsigned, std::unique_ptr<TCodePage>> cache;
    std::lock_guard lock(guard);
    auto& slot = cache[codePage];
    if (!slot) {
        try {
            slot.reset(new TCodePage(codePage));
        } catch (...) {
            // A refused number leaves no empty slot behind, and a later call tries again.
            cache.erase(codePage);
            throw;
        }
    }
    return *slot;
}

char16_t TCodePage::DecodePair(std::uint8_t lead, std::uint8_t trail) const {
    // Pairs is empty for a single-byte code page and must not be indexed. In a double-byte one, a
    // first byte that is not a lead byte finds the 0 from the initial fill.
    return FDoubleByte ? FTables->Pairs[static_cast<std::size_t>(lead << 8 | trail)] : 0;
}

std::u16string TCodePage::Decode(std::string_view bytes) const {
    // Each unit written uses up at least one byte, so this size is always enough; pairs leave a
    // rest that is cut off at the end.
    std::u16string out(bytes.size(), u'\0');
    char16_t* dst = out.data();
    auto p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto end = p + bytes.size();
    if (!FDoubleByte) {
        while (p < end)
            *dst++ = FSingle[*p++];
        return out;
    }
    const char16_t* pairs = FTables->Pairs.data();
    while (p < end) {
        const std::uint8_t b = *p++;
        // A lead byte at the very end has no trail to read and falls through to its single entry.
        if (FLead[b] && p < end) {
            const char16_t c = pairs[b << 8 | *p];
            if (c != 0) {
                *dst++ = c;
                // Only a pair that forms a character uses up the trail byte; otherwise the next
                // round reads it as a character of its own.
                ++p;
                continue;
            }
        }
        *dst++ = FSingle[b];
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

bool TCodePage::TryEncode(std::u16string_view text, std::string& out) const {
    out.clear();
    return TryEncodeAppend(text, out);
}

bool TCodePage::TryEncodeAppend(std::u16string_view text, std::string& out) const {
    // If the build throws, call_once leaves the flag unset and the next encode starts it again;
    // assign then clears any partial table.
    std::call_once(FTables->EncodingBuilt, [this] {
        TNativeConverter native(FNumber);
        auto& table = FTables->Encoding;
        table.assign(0x10000, NoBytes);
        // Guards against one-way mappings: if the platform gives a unit the byte of another
        // character, that byte decodes to the other one and the entry stays NoBytes. Lead bytes
        // are refused as single bytes.
        auto decodesBack = [this](std::uint16_t bytes, char16_t unit) {
            if (bytes <= 0xFF) return !FLead[bytes] && FSingle[bytes] == unit;
            return bytes != NoBytes && DecodePair(static_cast<std::uint8_t>(bytes >> 8),
                                                  static_cast<std::uint8_t>(bytes & 0xFF)) == unit;
        };
        for (unsigned u = 0; u < 0x10000; ++u) {
            const auto unit = static_cast<char16_t>(u);
            const std::uint16_t bytes = IsSurrogate(unit) ? NoBytes : native.EncodeUnit(unit);
            if (bytes != NoBytes && decodesBack(bytes, unit)) table[u] = bytes;
        }
    });
    const std::uint16_t* table = FTables->Encoding.data();
    // Written through a pointer into room for two bytes a unit, cut to size at the end.
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* p = out.data() + start;
    bool complete = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Any UTF-16 unit is a valid index, as the table has 10000 hex entries.
        const std::uint16_t v = table[text[i]];
        if (v == NoBytes) {
            // A surrogate pair is one character, so it gets one '?'.
            if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
            *p++ = '?';
            complete = false;
        } else if (v > 0xFF) {
            *p++ = static_cast<char>(v >> 8);
            *p++ = static_cast<char>(v & 0xFF);
        } else {
            *p++ = static_cast<char>(v);
        }
    }
    // One single-byte and one double-byte character reserve four bytes and write three, so one is
    // cut here.
    out.resize(static_cast<std::size_t>(p - out.data()));
    return complete;
}

// Drops the result of TryEncode, so a caller that must know about '?' replacements has to call
// that instead.
std::string TCodePage::Encode(std::u16string_view text) const {
    std::string out;
    TryEncode(text, out);
    return out;
}

namespace {

struct TLocaleCodePage {
    const char* Language;
    const char* Territory; // nullptr: any
    unsigned CodePage;
};

// Searched from the top, first match wins. Chinese is listed only with territories, so a bare "zh"
// finds nothing and gets 1252.
constexpr TLocaleCodePage LocaleCodePages[] = {
    {"ja", nullptr, 932},  {"zh", "CN", 936},     {"zh", "SG", 936},     {"ko", nullptr, 949},
    {"zh", "TW", 950},     {"zh", "HK", 950},     {"th", nullptr, 874},  {"cs", nullptr, 1250},
    {"hu", nullptr, 1250}, {"pl", nullptr, 1250}, {"ro", nullptr, 1250}, {"sk", nullptr, 1250},
    {"sl", nullptr, 1250}, {"hr", nullptr, 1250}, {"sq", nullptr, 1250}, {"bs", nullptr, 1250},
    {"ru", nullptr, 1251}, {"uk", nullptr, 1251}, {"be", nullptr, 1251}, {"bg", nullptr, 1251},
    {"mk", nullptr, 1251}, {"sr", nullptr, 1251}, {"el", nullptr, 1253}, {"tr", nullptr, 1254},
    {"az", nullptr, 1254}, {"he", nullptr, 1255}, {"ar", nullptr, 1256}, {"fa", nullptr, 1256},
    {"ur", nullptr, 1256}, {"et", nullptr, 1257}, {"lv", nullptr, 1257}, {"lt", nullptr, 1257},
    {"vi", nullptr, 1258},
};

} // namespace

unsigned CodePageForLocale(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    const auto languageEnd = localeName.find_first_of("_.@");
    // Without a separator the position is npos and the whole name is the language.
    const auto language = localeName.substr(0, languageEnd);
    std::string_view territory;
    // For "ko_KR.UTF-8" the language is "ko" and the territory "KR", which gives 949; the codeset
    // plays no part. In "sr@latin" no underscore follows the language, so the territory stays
    // empty.
    if (languageEnd != std::string_view::npos && localeName[languageEnd] == '_') {
        territory = localeName.substr(languageEnd + 1);
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    for (const auto& entry : LocaleCodePages) {
        if (SameAsciiWord(language, entry.Language) &&
            (!entry.Territory || SameAsciiWord(territory, entry.Territory)))
            return entry.CodePage;
    }
    return 1252;
}

unsigned SystemCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with a value decides, even if its
        // locale is unknown and gives 1252.
        if (value && *value) return CodePageForLocale(value);
    }
    return 1252;
#endif
}

} // namespace vesk
