// Writes the text form of one binary form stream's object tree.
#pragma once

#include "FormCharset.h"
#include "FormWalker.h"
#include "HexText.h"
#include "StringMode.h"
#include "TextBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vesk {

class TCodePage;

// The text writer: a visitor of TFormWalker that writes each item as the walk meets it. Holds
// the text, the indent level, the needs-UTF-8 flag and what the conversion learns besides.
class TTextFormWriter : public TFormVisitor {
public:
    // Binary blocks are written 32 bytes to a line.
    static constexpr std::size_t BinaryChunk = 32;

    // Utf8SetMembers writes non-ASCII set members in UTF-8, as the utf8 mode always does.
    TTextFormWriter(TTextBuffer& text, const TCodePage& codePage,
                    TStringMode strings = TStringMode::Bytes, bool utf8SetMembers = false);

    // The signature and the root object, from the reader standing at the signature.
    void Write(TFormStreamReader& reader);
    // The same in a walk that hands every item to Other too, right after the writer.
    template <class TOther> void Write(TFormStreamReader& reader, TOther& other) {
        TVisitorPair<TTextFormWriter, TOther> both{*this, other};
        TFormWalker<TVisitorPair<TTextFormWriter, TOther>>(reader, both).WalkForm();
    }

    // True once a name or identifier needed more than seven bits.
    bool NeedsUtf8() const { return FNeedsUtf8; }
    // Bytes mode: characters of 8-bit strings written as a byte value that Unicode IDEs,
    // which read every escape as a UTF-16 unit, take for another character.
    std::size_t DifferingCharacters() const { return FDiffering; }
    // Bytes mode: characters of UTF-16 and UTF-8 strings written as an escape below 256, which
    // IDEs before Unicode and --to-binary read as that byte of the code page, another character.
    std::size_t ByteReadCharacters() const { return FByteRead; }
    // True once a byte above 127 of an 8-bit string or set member was read through the code page.
    bool UsedCodePage() const { return FUsedCodePage; }
    // True once a non-ASCII set member was written in the code page.
    bool WroteCodePageMembers() const { return FCodePageMembers; }
    // The character sets that fonts name, but for the root's Font.Charset; each once.
    const std::vector<TNamedCharset>& NamedCharsets() const { return FCharsets; }

    // The walk's items.
    void BeginObject(const TObjectHeader& header);
    void EndObject();
    void BeginProperty(std::string_view name, int depth);
    void EndProperty();
    void Ident(TValueType kind, std::string_view text);
    void Integer(TValueType kind, std::int64_t value);
    void Float(const TBinaryFloat& value);
    void ByteString(TValueType, TStreamBytes bytes) { WriteByteString(bytes.Bytes); }
    void WideString(TValueType kind, std::u16string_view units);
    void BeginList();
    void ListItem() { LineBreak(); }
    void EndList();
    void BeginSet();
    void SetMember(std::string_view name);
    void EndSet() { Literal("]"); }
    void BeginCollection();
    void BeginItem(const TItemIndex* index);
    void EndItem();
    void EndCollection();
    void BeginBinary(std::size_t count);
    // Each chunk's line break, indentation and digits are written through one reservation.
    void BinaryBytes(TStreamBytes piece) {
        const std::size_t c = piece.Bytes.size();
        char* out = FText.Grow(FBinaryLead + 2 * c);
        if (FBinaryLead > 0) {
            out[0] = '\r';
            out[1] = '\n';
            std::memset(out + 2, ' ', FBinaryLead - 2);
        }
        EncodeHex(reinterpret_cast<const unsigned char*>(piece.Bytes.data()), c, out + FBinaryLead);
        FText.Advance(FBinaryLead + 2 * c);
    }
    void EndBinary();

private:
    void WriteIdentifier(std::string_view utf8);
    void NoteCharset(const TFormCharset* charset);
    void WriteByteString(std::string_view bytes);
    template <class Unit> void WriteString(const Unit* units, std::size_t count);
    void WriteUtf8String(const char16_t* units, std::size_t count,
                         const std::uint8_t* raw = nullptr);

    void Indentation();
    void LineBreak();
    void CrLf() { FText.Append("\r\n", 2); }
    void Literal(std::string_view text) { FText.Append(text); }
    void Decimal(std::int64_t value);

    TTextBuffer& FText;
    const TCodePage& FCodePage;
    int FIndent = 0;
    TStringMode FStrings;
    bool FUtf8SetMembers;
    bool FNeedsUtf8 = false;
    bool FCodePageMembers = false;
    bool FInCharset = false; // writing the value of a font's Charset
    bool FFirstMember = false;
    std::size_t FBinaryLead = 0; // line break and indentation before each chunk of a block
    std::vector<TNamedCharset> FCharsets;
    bool FUsedCodePage = false;
    std::size_t FDiffering = 0;
    std::size_t FByteRead = 0;
    std::string FObjectName;             // UTF-8
    std::string FDigits;                 // scratch for floats
    std::u16string FUnits;               // scratch for decoded strings
    std::vector<std::uint8_t> FRawBytes; // FUnits that stand for bytes forming no character
};

} // namespace vesk
