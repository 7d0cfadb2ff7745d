// Writes the text form of one binary form stream's object tree.
#pragma once

#include "FormCharset.h"
#include "FormStreamReader.h"
#include "StringMode.h"
#include "TextBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// The conversion state of one call: reader, text, indent level, the needs-UTF-8 flag and the
// names that error messages quote. Values are taken from the reader and written at once.
class TDfmTextWriter {
public:
    // Utf8SetMembers writes non-ASCII set members in UTF-8, as the utf8 mode always does.
    TDfmTextWriter(TFormStreamReader& reader, TTextBuffer& text,
                   TStringMode strings = TStringMode::Bytes, bool utf8SetMembers = false);

    // Writes one object record with its properties and children.
    void WriteObject();
    // True once a name or identifier needed more than seven bits.
    bool NeedsUtf8() const { return FNeedsUtf8; }
    // Bytes mode: characters of 8-bit strings written as a byte value that Unicode IDEs,
    // which read every escape as a UTF-16 unit, take for another character.
    std::size_t DifferingCharacters() const { return FDiffering; }
    // True once a byte above 127 of an 8-bit string or set member was read through the code page.
    bool UsedCodePage() const { return FUsedCodePage; }
    // True once a non-ASCII set member was written in the code page.
    bool WroteCodePageMembers() const { return FCodePageMembers; }
    // The character sets that fonts name, but for the root's Font.Charset; each once.
    const std::vector<TNamedCharset>& NamedCharsets() const { return FCharsets; }

private:
    void WriteProperty();
    void WriteValue();
    void WriteList();
    void WriteSet();
    void WriteCollection();
    void WriteBinary();
    void WriteIdentifier(std::string_view utf8);
    void NoteCharset(const TFormCharset* charset);
    void WriteByteString(const std::string& bytes);
    template <class Unit> void WriteString(const Unit* units, std::size_t count);
    void WriteUtf8String(const char16_t* units, std::size_t count,
                         const std::uint8_t* raw = nullptr);

    void Indentation();
    void LineBreak();
    void CrLf() { FText.Append("\r\n", 2); }
    void Literal(std::string_view text) { FText.Append(text); }
    void Decimal(std::int64_t value);
    void Enter();
    void Leave() { --FDepth; }

    TFormStreamReader& FReader;
    TTextBuffer& FText;
    int FIndent = 0;
    int FDepth = 0;
    TStringMode FStrings;
    bool FUtf8SetMembers;
    bool FNeedsUtf8 = false;
    bool FCodePageMembers = false;
    bool FInCharset = false; // writing the value of a font's Charset
    std::vector<TNamedCharset> FCharsets;
    bool FUsedCodePage = false;
    std::size_t FDiffering = 0;
    std::string FObjectName;             // UTF-8
    std::string FPropertyName;           // UTF-8
    std::string FBytes;                  // scratch for names and strings
    std::u16string FUnits;               // scratch for UTF-16 strings
    std::vector<std::uint8_t> FRawBytes; // FUnits that stand for bytes forming no character
};

} // namespace vesk
