// Writes the text form of one binary form stream's object tree.
#pragma once

#include "FormStreamReader.h"
#include "TextBuffer.h"

#include <string>

namespace vesk {

// The conversion state of one call: reader, text, indent level, the needs-UTF-8 flag and the
// names that error messages quote. Values are taken from the reader and written at once.
class TDfmTextWriter {
public:
    TDfmTextWriter(TFormStreamReader& reader, TTextBuffer& text);

    // Writes one object record with its properties and children.
    void WriteObject();
    // True once a name or identifier needed more than seven bits.
    bool NeedsUtf8() const { return FNeedsUtf8; }

private:
    void WriteProperty();
    void WriteValue();
    void WriteList();
    void WriteSet();
    void WriteCollection();
    void WriteBinary();
    void WriteIdentifier(std::string_view utf8);
    template <class Unit> void WriteString(const Unit* units, std::size_t count);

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
    bool FNeedsUtf8 = false;
    std::string FObjectName;   // UTF-8
    std::string FPropertyName; // UTF-8
    std::string FBytes;        // scratch for names and strings
    std::u16string FUnits;     // scratch for UTF-16 strings
};

} // namespace vesk
