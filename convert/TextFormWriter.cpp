#include "TextFormWriter.h"

#include "CodePage.h"
#include "FloatText.h"
#include "HexText.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vesk {

namespace {

constexpr std::size_t LineUnits = 64; // units of a string on one output line

bool IsSpecial(unsigned unit) {
    return unit < 32 || unit == 39 || unit > 127;
}

} // namespace

TTextFormWriter::TTextFormWriter(TTextBuffer& text, const TCodePage& codePage, TStringMode strings,
                                 bool utf8SetMembers)
    : FText(text), FCodePage(codePage), FStrings(strings),
      FUtf8SetMembers(utf8SetMembers || strings == TStringMode::Utf8) {}

void TTextFormWriter::Write(TFormStreamReader& reader) {
    TFormWalker<TTextFormWriter>(reader, *this).WalkForm();
}

void TTextFormWriter::Indentation() {
    const std::size_t n = static_cast<std::size_t>(FIndent) * 2;
    std::memset(FText.Grow(n), ' ', n);
    FText.Advance(n);
}

void TTextFormWriter::LineBreak() {
    CrLf();
    Indentation();
}

void TTextFormWriter::Decimal(std::int64_t value) {
    char* out = FText.Grow(24);
    FText.Advance(static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - out));
}

void TTextFormWriter::WriteIdentifier(std::string_view utf8) {
    FText.Append(utf8);
    if (!FNeedsUtf8 && !IsAscii(utf8)) FNeedsUtf8 = true;
}

void TTextFormWriter::BeginObject(const TObjectHeader& header) {
    FObjectName = header.Named();
    Indentation();
    Literal(HeaderKeyword(header.Prefix.Flags));
    Literal(" ");
    if (!header.ObjectName.empty()) {
        WriteIdentifier(header.ObjectName);
        Literal(": ");
    }
    WriteIdentifier(header.ClassName);
    if (header.Prefix.Flags & ffChildPos) {
        Literal(" [");
        Decimal(header.Prefix.ChildPos);
        Literal("]");
    }
    CrLf();
    ++FIndent;
}

void TTextFormWriter::EndObject() {
    --FIndent;
    Indentation();
    Literal("end\r\n");
}

void TTextFormWriter::BeginProperty(std::string_view name, int depth) {
    Indentation();
    WriteIdentifier(name);
    Literal(" = ");
    // The root's Font.Charset is found before the conversion, to choose the code page.
    FInCharset = IsCharsetProperty(name) && (depth > 1 || name != "Font.Charset");
}

void TTextFormWriter::EndProperty() {
    FInCharset = false;
    CrLf();
}

void TTextFormWriter::NoteCharset(const TFormCharset* charset) {
    if (!charset) return;
    for (const TNamedCharset& known : FCharsets)
        if (known.Charset == charset) return;
    FCharsets.push_back({charset, FObjectName});
}

void TTextFormWriter::Ident(TValueType kind, std::string_view text) {
    if (kind == vaIdent && FInCharset) NoteCharset(FindCharset(text));
    WriteIdentifier(text);
}

void TTextFormWriter::Integer(TValueType kind, std::int64_t value) {
    if (kind != vaInt64 && FInCharset) NoteCharset(FindCharset(static_cast<int>(value)));
    Decimal(value);
}

void TTextFormWriter::Float(const TBinaryFloat& value) {
    FDigits.clear();
    const TFloatKind kind = FloatKindOf(value.Kind);
    if (kind == TFloatKind::Fixed)
        AppendFixedFloat(FDigits, value.Value());
    else
        AppendGeneralFloat(FDigits, value.Value());
    Literal(FDigits);
    Literal(FloatSuffix(kind));
}

void TTextFormWriter::WideString(TValueType, std::u16string_view units) {
    if (FStrings == TStringMode::Utf8)
        WriteUtf8String(units.data(), units.size());
    else
        WriteString(units.data(), units.size());
}

void TTextFormWriter::BeginList() {
    Literal("(");
    ++FIndent;
}

void TTextFormWriter::EndList() {
    --FIndent;
    Literal(")");
}

void TTextFormWriter::BeginSet() {
    Literal("[");
    FFirstMember = true;
}

void TTextFormWriter::SetMember(std::string_view name) {
    if (!FFirstMember) Literal(", ");
    FFirstMember = false;
    // Members are written in the system code page, as IDEs before Unicode write them, except
    // where the text is read as UTF-8 as a whole (see TTextFormReader::TOptions).
    if (IsAscii(name)) {
        Literal(name);
    } else if (FUtf8SetMembers) {
        WriteIdentifier(name);
    } else {
        FUsedCodePage = true;
        FCodePageMembers = true;
        Literal(FCodePage.Encode(Utf8ToUtf16(name)));
    }
}

void TTextFormWriter::BeginCollection() {
    Literal("<");
    ++FIndent;
}

void TTextFormWriter::BeginItem(const TItemIndex* index) {
    LineBreak();
    Literal("item");
    if (index) {
        Literal(" [");
        Integer(index->Kind, index->Value);
        Literal("]");
    }
    CrLf();
    ++FIndent;
}

void TTextFormWriter::EndItem() {
    --FIndent;
    Indentation();
    Literal("end");
}

void TTextFormWriter::EndCollection() {
    --FIndent;
    Literal(">");
}

void TTextFormWriter::BeginBinary(std::size_t count) {
    Literal("{");
    ++FIndent;
    // A block of a chunk or more puts each chunk on its own line, decided once.
    FBinaryLead = count >= BinaryChunk ? 2 + static_cast<std::size_t>(FIndent) * 2 : 0;
}

void TTextFormWriter::EndBinary() {
    --FIndent;
    Literal("}");
}

void TTextFormWriter::WriteByteString(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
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
    FUnits.resize(bytes.size());
    FRawBytes.clear();
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++n) {
        const TByteCharacter c = FCodePage.CharacterAt(b + i, bytes.size() - i);
        if (!c.Formed) {
            FRawBytes.resize(bytes.size());
            FRawBytes[n] = 1;
        }
        FUnits[n] = c.Unit;
        i += c.Length;
    }
    if (FStrings == TStringMode::Utf8)
        WriteUtf8String(FUnits.data(), n, FRawBytes.empty() ? nullptr : FRawBytes.data());
    else
        WriteString(FUnits.data(), n);
}

// The string rule: runs of plain units in quotes, every other unit as "#" and a number,
// at most 64 units to an output line. An 8-bit string's double-byte character is one escape
// of its UTF-16 value; its other bytes escape their byte value.
template <class Unit> void TTextFormWriter::WriteString(const Unit* units, std::size_t count) {
    if (count == 0) {
        Literal("''");
        return;
    }
    ++FIndent;
    if (count > LineUnits) LineBreak();
    std::size_t i = 0, j = 0;
    while (i < count) {
        bool brk = false;
        if (IsSpecial(units[i])) {
            unsigned value = units[i];
            if constexpr (sizeof(Unit) == 1) {
                const TByteCharacter c = FCodePage.CharacterAt(units + i, count - i);
                if (c.Length == 2) {
                    value = c.Unit;
                    ++i;
                } else if (c.Formed && c.Unit != value) {
                    // Unicode IDEs read this escape as the unit of the byte's value.
                    ++FDiffering;
                }
            } else if (value >= 0x80 && value < 0x100 && FStrings == TStringMode::Bytes) {
                // Read as a byte of the code page, this escape is its character there (or the
                // lead of one with what follows).
                const auto byte = static_cast<unsigned char>(value);
                if (FCodePage.IsLeadByte(byte) || FCodePage.CharacterAt(&byte, 1).Unit != value)
                    ++FByteRead;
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
void TTextFormWriter::WriteUtf8String(const char16_t* units, std::size_t count,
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
                if (step == 2) c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                if (c < 0x80) {
                    FText.Append(static_cast<char>(c));
                } else {
                    FNeedsUtf8 = true;
                    FText.Advance(EncodeUtf8(c, FText.Grow(4)));
                }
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

template void TTextFormWriter::WriteString(const unsigned char*, std::size_t);
template void TTextFormWriter::WriteString(const char16_t*, std::size_t);

} // namespace vesk
