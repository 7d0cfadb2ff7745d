/*
 * Turns the object tree of a binary form stream into text in one forward pass, appending each
 * value to FText as soon as FReader has delivered it. WriteObject recurses through child objects,
 * and WriteValue picks a branch by the kind byte and recurses through lists and collections.
 * String values end in WriteString or WriteUtf8String, depending on the string mode. The methods
 * share FBytes and FUnits as scratch, so their content lasts only until the next read that fills
 * them. FIndent drives the layout, while FDepth limits the nesting.
 */
#include "DfmTextWriter.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FloatText.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

// Two upper-case hexadecimal digits per byte value.
struct THexTable {
    char Digits[256][2];
    THexTable() {
        const char* hex = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            Digits[b][0] = hex[b >> 4];
            Digits[b][1] = hex[b & 15];
        }
    }
};
const THexTable HexTable;

constexpr std::size_t LineUnits = 64;  // units of a string on one output line
constexpr std::size_t ChunkBytes = 32; // bytes of a binary block on one output line

// Writes count bytes as 2 * count upper-case hexadecimal digits, high nibble first. Binary blocks
// make up most of a large form, so this runs 16 bytes at a time where it can.
void WriteHex(const unsigned char* bytes, std::size_t count, char* out) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i digit0 = _mm_set1_epi8('0');
    // The letters do not follow the digits directly in ASCII, so nibbles above 9 need 7 more: 11 +
    // 48 + 7 is 66, 'B', while 9 + 48 is 57, '9'. The comparison in digits yields a mask that lets
    // this gap through only for those nibbles.
    const __m128i letterGap = _mm_set1_epi8('A' - '0' - 10);
    const auto digits = [&](__m128i nibbles) {
        const __m128i gap = _mm_and_si128(_mm_cmpgt_epi8(nibbles, nine), letterGap);
        return _mm_add_epi8(_mm_add_epi8(nibbles, digit0), gap);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // The shift works on 16-bit lanes and so moves bits of the neighbouring byte into this
        // one; the mask removes them.
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
        const __m128i lo = _mm_and_si128(v, low);
        // Interleaving puts each high nibble before its low one. The first eight bytes give the
        // first 16 digits, and the unpackhi below gives the other 16.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         digits(_mm_unpacklo_epi8(hi, lo)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16),
                         digits(_mm_unpackhi_epi8(hi, lo)));
    }
#endif
    // Takes the bytes left over from the 16-byte steps, or all of them without SSE2.
    for (; i < count; ++i)
        std::memcpy(out + 2 * i, HexTable.Digits[bytes[i]], 2);
}

// Code 39 is the apostrophe, which would end a quoted run. What remains plain is ASCII, so
// WriteString can narrow a plain UTF-16 unit to char without loss.
bool IsSpecial(unsigned unit) {
    return unit < 32 || unit == 39 || unit > 127;
}

} // namespace

TDfmTextWriter::TDfmTextWriter(TFormStreamReader& reader, TTextBuffer& text, TStringMode strings,
                               bool utf8SetMembers)
    : FReader(reader), FText(text), FStrings(strings),
      FUtf8SetMembers(utf8SetMembers || strings == TStringMode::Utf8) {}

// Objects, lists and collections share this one counter, so it bounds the recursion however they
// are mixed.
void TDfmTextWriter::Enter() {
    if (++FDepth > MaxNestingDepth) RaiseNestingTooDeep();
}

void TDfmTextWriter::Indentation() {
    const std::size_t n = static_cast<std::size_t>(FIndent) * 2;
    std::memset(FText.Grow(n), ' ', n);
    FText.Advance(n);
}

void TDfmTextWriter::LineBreak() {
    CrLf();
    Indentation();
}

void TDfmTextWriter::Decimal(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters. Grow only reserves the room;
    // Advance then commits what to_chars really wrote.
    char* out = FText.Grow(24);
    FText.Advance(static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - out));
}

void TDfmTextWriter::WriteIdentifier(std::string_view utf8) {
    FText.Append(utf8);
    if (!FNeedsUtf8 && !IsAscii(utf8)) FNeedsUtf8 = true;
}

void TDfmTextWriter::WriteObject() {
    Enter();
    const TObjectPrefix prefix = FReader.ReadObjectPrefix();
    std::string className;
    FReader.ReadNameBytes(className);
    FReader.ReadNameBytes(FBytes);
    // An unnamed object goes by its class name in errors and in the noted character sets. Children
    // overwrite this field, which does no harm because an object's own properties are written
    // before its children.
    FObjectName = FBytes.empty() ? className : FBytes;

    Indentation();
    // The order of the tests matters: an object with both flags is written as inherited.
    if (prefix.Flags & ffInherited)
        Literal("inherited ");
    else if (prefix.Flags & ffInline)
        Literal("inline ");
    else
        Literal("object ");
    if (!FBytes.empty()) {
        WriteIdentifier(FBytes);
        Literal(": ");
    }
    WriteIdentifier(className);
    if (prefix.Flags & ffChildPos) {
        Literal(" [");
        Decimal(prefix.ChildPos);
        Literal("]");
    }
    CrLf();

    ++FIndent;
    while (!FReader.AtListEnd())
        WriteProperty();
    // One zero byte ends the properties and a second one ends the children, so both must be
    // consumed even when a list is empty.
    FReader.ExpectKind(0);
    while (!FReader.AtListEnd())
        WriteObject();
    FReader.ExpectKind(0);
    --FIndent;
    Indentation();
    Literal("end\r\n");
    Leave();
}

void TDfmTextWriter::WriteProperty() {
    Indentation();
    FReader.ReadNameBytes(FPropertyName);
    WriteIdentifier(FPropertyName);
    Literal(" = ");
    // The root's Font.Charset is found before the conversion, to choose the code page.
    FInCharset =
        IsCharsetProperty(FPropertyName) && (FDepth > 1 || FPropertyName != "Font.Charset");
    // WriteObject enters once for the root, so its own properties are at depth 1. A collection
    // inside the root raises the depth to 2, and a Font.Charset found there is noted.
    WriteValue();
    FInCharset = false;
    CrLf();
}

// Null means that the value named no known character set. Duplicates are told by pointer, and only
// the first object to name a set is recorded with it.
void TDfmTextWriter::NoteCharset(const TFormCharset* charset) {
    if (!charset) return;
    for (const TNamedCharset& known : FCharsets)
        if (known.Charset == charset) return;
    FCharsets.push_back({charset, FObjectName});
}

void TDfmTextWriter::WriteValue() {
    const std::uint8_t raw = FReader.PeekKind();
    // Only the low seven bits choose the branch, so a null whose kind byte has the high bit set is
    // still written as Null, while a string goes through takeExactly and is refused.
    const std::uint8_t k = raw & 0x7F;
    // Typed reads compare the whole kind byte: a high bit fails them.
    const auto takeExactly = [&] {
        if (FReader.TakeKind() != k) throw EReadError("Invalid property value");
    };
    switch (k) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        FReader.TakeKind();
        WriteIdentifier(k == vaNull    ? "Null"
                        : k == vaFalse ? "False"
                        : k == vaTrue  ? "True"
                                       : "nil");
        break;
    case vaIdent:
        FReader.TakeKind();
        FBytes.clear();
        // The inner TakeKind reads the length here: an identifier is one length byte followed by
        // that many bytes.
        FReader.ReadString(FReader.TakeKind(), FBytes);
        if (FInCharset) NoteCharset(FindCharset(FBytes));
        WriteIdentifier(IsAscii(FBytes) ? FBytes : RepairUtf8(FBytes));
        break;
    case vaList:
        WriteList();
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32: {
        // The kind byte has only been peeked at, so ReadIntValue still finds it in the stream.
        // WriteCollection relies on this as well when it passes an item's index to WriteValue.
        const std::int32_t value = FReader.ReadIntValue();
        if (FInCharset) NoteCharset(FindCharset(value));
        Decimal(value);
        break;
    }
    case vaExtended:
    case vaDouble: {
        std::string digits;
        AppendFixedFloat(digits, FReader.ReadFloatValue());
        Literal(digits);
        break;
    }
    case vaString:
    case vaLString: {
        takeExactly();
        // The short form has a one-byte length, the long form a 32-bit one. A negative length is
        // read as an empty string.
        const std::int32_t n = k == vaString ? FReader.TakeKind() : FReader.ReadInt32();
        FBytes.clear();
        FReader.ReadString(static_cast<std::size_t>(std::max(0, n)), FBytes);
        WriteByteString(FBytes);
        break;
    }
    case vaBinary:
        WriteBinary();
        break;
    case vaSet:
        WriteSet();
        break;
    case vaCollection:
        WriteCollection();
        break;
    case vaSingle:
    case vaCurrency:
    case vaDate: {
        std::string digits;
        if (k == vaSingle) {
            AppendGeneralFloat(digits, TExtended::FromSingle(FReader.ReadSingleValue()));
            digits += 's';
        } else if (k == vaCurrency) {
            // The stored integer is written without dividing by 10000: an amount of 1.5 is held as
            // 15000 and written from that number. The suffix tells a reader which type to restore;
            // extended and double values carry none.
            AppendGeneralFloat(digits, TExtended::FromInt64(FReader.ReadCurrencyValue()));
            digits += 'c';
        } else {
            AppendGeneralFloat(digits, TExtended::FromDouble(FReader.ReadDateValue()));
            digits += 'd';
        }
        Literal(digits);
        break;
    }
    case vaWString: {
        takeExactly();
        // The length counts UTF-16 units, so twice as many bytes follow. They are joined low byte
        // first below, which does not depend on the byte order of the machine.
        const std::size_t units = static_cast<std::size_t>(std::max(0, FReader.ReadInt32()));
        FBytes.clear();
        FReader.ReadString(units * 2, FBytes);
        FUnits.resize(units);
        const auto* b = reinterpret_cast<const unsigned char*>(FBytes.data());
        for (std::size_t i = 0; i < units; ++i)
            FUnits[i] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
        if (FStrings == TStringMode::Utf8)
            WriteUtf8String(FUnits.data(), FUnits.size());
        else
            WriteString(FUnits.data(), FUnits.size());
        break;
    }
    case vaUTF8String: {
        takeExactly();
        FBytes.clear();
        FReader.ReadString(static_cast<std::size_t>(std::max(0, FReader.ReadInt32())), FBytes);
        // Bytes that are not valid UTF-8 decode to no value at all, and the string is then written
        // as ''.
        FUnits = DecodeUtf8Strict(FBytes).value_or(std::u16string());
        if (FStrings == TStringMode::Utf8)
            WriteUtf8String(FUnits.data(), FUnits.size());
        else
            WriteString(FUnits.data(), FUnits.size());
        break;
    }
    case vaInt64:
        Decimal(FReader.ReadInt64Value());
        break;
    default:
        throw EReadError("Error reading " + FObjectName + "." + FPropertyName + ": " +
                         std::to_string(k));
    }
}

// Each element starts its own line, but the closing bracket follows the last one directly, so an
// empty list is written as "()".
void TDfmTextWriter::WriteList() {
    FReader.TakeKind();
    Enter();
    Literal("(");
    ++FIndent;
    while (!FReader.AtListEnd()) {
        LineBreak();
        WriteValue();
    }
    FReader.ExpectKind(0);
    --FIndent;
    Literal(")");
    Leave();
}

void TDfmTextWriter::WriteSet() {
    FReader.TakeKind();
    Literal("[");
    const TCodePage& codePage = FReader.CodePage();
    for (bool first = true;; first = false) {
        // An empty name ends the set, and reading it consumes the terminator, so no ExpectKind(0)
        // follows as it does for lists.
        FReader.ReadNameBytes(FBytes);
        if (FBytes.empty()) break;
        if (!first) Literal(", ");
        // Members are written in the system code page, as IDEs before Unicode write them, except
        // where the text is read as UTF-8 as a whole (see TTextFormReader::TOptions).
        if (IsAscii(FBytes)) {
            Literal(FBytes);
        } else if (FUtf8SetMembers) {
            WriteIdentifier(FBytes);
        } else {
            FUsedCodePage = true;
            FCodePageMembers = true;
            // Goes around WriteIdentifier on purpose of the flag: these bytes are in the code page
            // and must not make the text count as needing UTF-8.
            Literal(codePage.Encode(Utf8ToUtf16(FBytes)));
        }
    }
    Literal("]");
}

void TDfmTextWriter::WriteCollection() {
    FReader.TakeKind();
    Enter();
    Literal("<");
    ++FIndent;
    while (!FReader.AtListEnd()) {
        LineBreak();
        Literal("item");
        const std::uint8_t next = FReader.PeekKind();
        // An integer ahead of the item's property list is its index, written as in "item [3]".
        // Items without one go straight to the vaList byte expected below.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            Literal(" [");
            WriteValue();
            Literal("]");
        }
        CrLf();
        FReader.ExpectKind(vaList);
        ++FIndent;
        while (!FReader.AtListEnd())
            WriteProperty();
        FReader.ExpectKind(0);
        --FIndent;
        Indentation();
        Literal("end");
    }
    FReader.ExpectKind(0);
    --FIndent;
    Literal(">");
    Leave();
}

void TDfmTextWriter::WriteBinary() {
    FReader.TakeKind();
    Literal("{");
    ++FIndent;
    std::int64_t n = FReader.ReadInt32();
    // Decided once from the full length, so a short last chunk gets its own line too: 70 bytes
    // make lines of 32, 32 and 6, while 31 bytes stay between the braces on one line. A length of
    // zero or less gives "{}".
    const bool multiLine = n >= static_cast<std::int64_t>(ChunkBytes);
    // Each chunk's line break, indentation and digits are written through one reservation.
    const std::size_t lead = multiLine ? 2 + static_cast<std::size_t>(FIndent) * 2 : 0;
    unsigned char local[ChunkBytes];
    while (n > 0) {
        const std::size_t c = static_cast<std::size_t>(std::min<std::int64_t>(n, ChunkBytes));
        // Borrowing avoids a copy; when the reader returns null, the chunk is copied into the
        // local buffer instead.
        const unsigned char* bytes = FReader.Borrow(c);
        if (!bytes) {
            FReader.ReadBytes(local, c);
            bytes = local;
        }
        char* out = FText.Grow(lead + 2 * c);
        if (multiLine) {
            out[0] = '\r';
            out[1] = '\n';
            std::memset(out + 2, ' ', lead - 2);
        }
        WriteHex(bytes, c, out + lead);
        FText.Advance(lead + 2 * c);
        n -= static_cast<std::int64_t>(c);
    }
    --FIndent;
    Literal("}");
}

void TDfmTextWriter::WriteByteString(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Pure ASCII needs no code page, so this path returns before FUsedCodePage is set.
    if (IsAscii(bytes)) {
        // The same text in every mode, but that the readable one escapes DEL.
        if (FStrings == TStringMode::Utf8 && bytes.find('\x7F') != std::string::npos) {
            FUnits.assign(b, b + bytes.size());
            WriteUtf8String(FUnits.data(), FUnits.size());
        } else {
            WriteString(b, bytes.size());
        }
        return;
    }
    FUsedCodePage = true;
    if (FStrings == TStringMode::Bytes) {
        WriteString(b, bytes.size());
        return;
    }
    // One UTF-16 unit per character; a byte that forms no character keeps its byte value.
    const TCodePage& codePage = FReader.CodePage();
    // Decoding never yields more units than there are bytes, so this size suffices. Each
    // double-byte character shortens the result by one, and n holds the real count.
    FUnits.resize(bytes.size());
    FRawBytes.clear();
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char16_t unit = b[i];
        if (b[i] > 127) {
            const char16_t pair = codePage.IsLeadByte(b[i]) && i + 1 < bytes.size()
                                      ? codePage.DecodePair(b[i], b[i + 1])
                                      : 0;
            if (pair != 0) {
                unit = pair;
                ++i;
            } else if (codePage.DecodeSingle(b[i]) != u'\uFFFD') {
                unit = codePage.DecodeSingle(b[i]);
            } else {
                // Allocated at the first byte that forms no character; later calls keep the size
                // and the marks. The marks are indexed by output unit n, not by byte i, to match
                // FUnits. While it stays empty, WriteUtf8String gets null.
                FRawBytes.resize(bytes.size());
                FRawBytes[n] = 1;
            }
        }
        FUnits[n++] = unit;
    }
    if (FStrings == TStringMode::Utf8)
        WriteUtf8String(FUnits.data(), n, FRawBytes.empty() ? nullptr : FRawBytes.data());
    else
        WriteString(FUnits.data(), n);
}

// The string rule: runs of plain units in quotes, every other unit as "#" and a number,
// at most 64 units to an output line. An 8-bit string's double-byte character is one escape
// of its UTF-16 value; its other bytes escape their byte value.
template <class Unit> void TDfmTextWriter::WriteString(const Unit* units, std::size_t count) {
    if (count == 0) {
        Literal("''");
        return;
    }
    const TCodePage& codePage = FReader.CodePage();
    ++FIndent;
    if (count > LineUnits) LineBreak();
    // i is the next unit to write and j the first unit of the current output line, so i - j is
    // what the line already holds. Escapes and quoted runs follow each other without a separator,
    // as in 'a'#13#10'b'.
    std::size_t i = 0, j = 0;
    while (i < count) {
        bool brk = false;
        if (IsSpecial(units[i])) {
            unsigned value = units[i];
            if constexpr (sizeof(Unit) == 1) {
                const char16_t pair = codePage.IsLeadByte(units[i]) && i + 1 < count
                                          ? codePage.DecodePair(units[i], units[i + 1])
                                          : 0;
                if (pair != 0) {
                    value = pair;
                    // Skips the trail byte. A double-byte character after 63 units takes the line
                    // to 65, which is why the limit is tested with >= and not for equality.
                    ++i;
                } else if (value > 127) {
                    // Unicode IDEs read this escape as the unit of the byte's value.
                    const char16_t unit = codePage.DecodeSingle(units[i]);
                    // Counts bytes whose character differs from their number: in code page 1252
                    // byte 128 is the euro sign, U+20AC, but is written as #128. Byte 233 is
                    // U+00E9 there and is not counted.
                    if (unit != u'\uFFFD' && unit != value) ++FDiffering;
                }
            }
            ++i;
            char* out = FText.Grow(8);
            *out = '#';
            FText.Advance(
                static_cast<std::size_t>(std::to_chars(out + 1, out + 8, value).ptr - out));
            if (i - j >= LineUnits) brk = true;
        } else {
            const std::size_t k = i;
            do {
                ++i;
            } while (i < count && !IsSpecial(units[i]) && i - j < LineUnits);
            if (i - j >= LineUnits) brk = true;
            char* out = FText.Grow(i - k + 2);
            *out++ = '\'';
            for (std::size_t u = k; u < i; ++u)
                *out++ = static_cast<char>(units[u]);
            *out = '\'';
            FText.Advance(i - k + 2);
        }
        // Nothing is appended after the last unit, so 128 plain units give two full lines joined
        // by a single " +".
        if (brk && i < count) {
            Literal(" +");
            LineBreak();
            j = i;
        }
    }
    --FIndent;
}

// The string rule of the UTF-8 text: runs of characters in quotes as UTF-8, those that
// IsEscapedInUtf8Text names and unpaired surrogates escaped, at most 64 units to a line. A
// surrogate pair is never split between runs. Units marked in Raw stand for bytes that form no
// character and are escaped too.
void TDfmTextWriter::WriteUtf8String(const char16_t* units, std::size_t count,
                                     const std::uint8_t* raw) {
    if (count == 0) {
        Literal("''");
        return;
    }
    const auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    // Units in a pair: 2 for a surrogate pair at i, 1 for a plain unit, 0 for a special one.
    const auto plain = [&](std::size_t i) -> std::size_t {
        const char16_t u = units[i];
        if (IsEscapedInUtf8Text(u) || isLow(u) || (raw && raw[i])) return 0;
        if (!isHigh(u)) return 1;
        // A high surrogate counts as plain only with a low one right behind it; alone it is
        // escaped like a lone low one.
        return i + 1 < count && isLow(units[i + 1]) ? 2 : 0;
    };
    ++FIndent;
    if (count > LineUnits) LineBreak();
    std::size_t i = 0, j = 0;
    while (i < count) {
        std::size_t step = plain(i);
        if (step == 0) {
            char* out = FText.Grow(8);
            *out = '#';
            FText.Advance(static_cast<std::size_t>(
                std::to_chars(out + 1, out + 8, unsigned{units[i]}).ptr - out));
            ++i;
        } else {
            char* out = FText.Grow(2);
            *out = '\'';
            FText.Advance(1);
            do {
                char32_t c = units[i];
                // Joins the pair to one code point: for D83D DE00 this is 0x10000 + (0x3D << 10) +
                // 0x200, which is 0x1F600.
                if (step == 2) c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                if (c < 0x80) {
                    FText.Append(static_cast<char>(c));
                } else {
                    // Set only for characters written out in quotes; an escape is plain ASCII and
                    // leaves the flag alone.
                    FNeedsUtf8 = true;
                    char* p = FText.Grow(4);
                    // The lead byte carries the length and the top bits, each further byte six
                    // more bits: U+00E9 becomes C3 A9.
                    if (c < 0x800) {
                        p[0] = static_cast<char>(0xC0 | c >> 6);
                        p[1] = static_cast<char>(0x80 | (c & 0x3F));
                        FText.Advance(2);
                    } else if (c < 0x10000) {
                        p[0] = static_cast<char>(0xE0 | c >> 12);
                        p[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                        p[2] = static_cast<char>(0x80 | (c & 0x3F));
                        FText.Advance(3);
                    } else {
                        p[0] = static_cast<char>(0xF0 | c >> 18);
                        p[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
                        p[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                        p[3] = static_cast<char>(0x80 | (c & 0x3F));
                        FText.Advance(4);
                    }
                }
                // A pair advances by two, so a line may reach 65 units rather than split it. The
                // loop condition works out the next step only while units remain and the line has
                // room.
                i += step;
            } while (i < count && i - j < LineUnits && (step = plain(i)) != 0);
            FText.Append('\'');
        }
        if (i - j >= LineUnits && i < count) {
            Literal(" +");
            LineBreak();
            j = i;
        }
    }
    --FIndent;
}

// The template is defined only in this source file, so both unit types in use, bytes and UTF-16
// units, are instantiated here.
template void TDfmTextWriter::WriteString(const unsigned char*, std::size_t);
template void TDfmTextWriter::WriteString(const char16_t*, std::size_t);

} // namespace vesk
