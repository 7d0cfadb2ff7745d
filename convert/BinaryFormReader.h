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
    // converter's errors ("Invalid stream format", "Stream read error", ...).
    static TFormValues Read(TStream& input, const TCodePage& codePage);

private:
    TBinaryFormReader(TFormStreamReader& reader, TFormValues& values);
    void ReadObject(int depth);
    void ReadProperty(int depth);
    void ReadValue(int depth);
    void ReadCollection(int depth);

    TFormStreamReader& FReader;
    TFormValues& FValues;
    std::string FObjectName;   // for error messages
    std::string FPropertyName; // likewise
    std::string FBytes;
};

} // namespace vesk
