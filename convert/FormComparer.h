// Compares two forms as value sequences.
#pragma once

#include "FormValues.h"

#include <optional>
#include <string>

namespace vesk {

// Where two forms first differ: the path of the value ("Form1.Panel1.Button1.Caption",
// "Form1.Grid1.Columns[2].Width", "Form1.Memo1.Lines.Strings[3]") and each side's value as
// the text form would show it ("nothing" where a side has ended).
struct TFormDifference {
    std::string Path;
    std::string ValueA;
    std::string ValueB;
};

// Two value sequences hold the same form when they have the same items in the same order with
// equal values: names and classes byte for byte; the header keyword, child position and item
// index; integers by value; floats of the same kind (none, s, c, d) by bits when both come from
// binary streams, by decimal value when both come from texts, and a binary value against a text
// by the decimal text the writer makes of it; strings by UTF-16 units, where an 8-bit string
// against a text takes a "#" escape below 256 as a byte (when the text's ByteEscapes is set) and
// anything else as a character of the code page; sets by members in any order; binary blocks by
// bytes.
class TFormComparer {
public:
    static std::optional<TFormDifference> Compare(const TFormValues& a, const TFormValues& b);
};

} // namespace vesk
