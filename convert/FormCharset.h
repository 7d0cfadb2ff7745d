// The character set a form names in its root object's Font.Charset, and its code page.
#pragma once

#include "Stream.h"

#include <string>
#include <string_view>

namespace vesk {

class TFormValues;

struct TFormCharset {
    const char* Name;  // the identifier, e.g. "SHIFTJIS_CHARSET"
    int Number;        // its value, e.g. 128
    unsigned CodePage; // e.g. 932
};

// A character set that a font of the form names below its root's Font.Charset, and the object
// whose property names it.
struct TNamedCharset {
    const TFormCharset* Charset;
    std::string Object; // its name, or its class name when it has none
};

// A property that names a font's character set: Font.Charset, and the same of other fonts
// (TitleFont.Charset, Title.Font.Charset).
bool IsCharsetProperty(std::string_view name);

// The character set of that identifier (in any case) or number when it stands for one code
// page; null for DEFAULT_CHARSET, SYMBOL_CHARSET, OEM_CHARSET and unknown ones.
const TFormCharset* FindCharset(std::string_view name);
const TFormCharset* FindCharset(int number);

// The same in a form's value sequence, from either format.
const TFormCharset* RootFormCharset(const TFormValues& values);

// The character set that the root object's Font.Charset names in the binary form file held by
// Stream from its position 0, when it stands for one code page. Null otherwise, and also when
// the root's properties cannot be read (the conversion then reports why). Only the root's
// properties are read; the position is restored.
const TFormCharset* RootFormCharset(TStream& stream);

} // namespace vesk
