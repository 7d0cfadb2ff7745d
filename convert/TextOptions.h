// How a form's 8-bit strings are read and its strings written: the options every conversion,
// comparison and window shares, and the one rule of --codepage auto.
#pragma once

#include "StringMode.h"

#include <functional>

namespace vesk {

class TCodePage;
class TFormValues;
struct TFormCharset;

struct TTextOptions {
    unsigned CodePage = 0;         // of the 8-bit strings; 0: the system code page
    bool CodePageFromForm = false; // take it from the root's Font.Charset when that names one
    TStringMode Strings = TStringMode::Bytes;

    // The code page asked for: CodePage, or the system's for 0.
    unsigned AskedCodePage() const;
    // The code page a form is read in, given the character set its root's Font.Charset names
    // (null for none): that one's with CodePageFromForm, else the one asked for.
    unsigned CodePageFor(const TFormCharset* rootCharset) const;
    // Reads a form's values in the code page these options choose: Read runs in the code page
    // asked for and, with CodePageFromForm, once more in the one the root's Font.Charset names
    // when that is another.
    TFormValues ReadValues(const std::function<TFormValues(const TCodePage&)>& read) const;
};

} // namespace vesk
