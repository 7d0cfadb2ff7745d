// Reads a binary form stream into its value sequence.
#pragma once

#include "FormStreamReader.h"
#include "FormValues.h"
#include "Stream.h"

namespace vesk {

class TCodePage;

// Takes the object tree of a binary form stream apart the way the text writer does (the same
// items, the same decoding, the same errors), but into a TFormValues instead of text.
class TBinaryFormReader {
public:
    // Input holds a binary form file from its position 0 and stands there. Raises the
    // converter's errors ("Invalid stream format", "Stream read error", ...). With borrow set
    // and an Input that lends its memory (TMemoryStream), strings and binary blocks are not
    // copied but point into Input (TFormItem::Lent): the values must then not outlive Input.
    static TFormValues Read(TStream& input, const TCodePage& codePage, bool borrow = false);

private:
    TBinaryFormReader(TFormStreamReader& reader, TFormValues& values, bool borrow);
    void ReadObject(int depth);
    void ReadProperty(int depth);
    void ReadValue(int depth);
    void ReadCollection(int depth);
    void ReadPayload(std::size_t n);

    TFormStreamReader& FReader;
    TFormValues& FValues;
    bool FBorrow;
    std::string FObjectName;   // for error messages
    std::string FPropertyName; // likewise
    std::string FBytes;
};

} // namespace vesk
