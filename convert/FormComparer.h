// Compares two forms as value sequences.
#pragma once

#include "FormValues.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    // The same as B is read, a batch of items at a time: A stays whole and lives through the
    // comparison; each batch goes on where the last one ended (a set or a property with its
    // value in one batch) and may be dropped once fed.
    explicit TFormComparer(const TFormValues& a);
    ~TFormComparer();
    TFormComparer(const TFormComparer&) = delete;
    TFormComparer& operator=(const TFormComparer&) = delete;

    // The bytes of a binary block of the next batch, in pieces as they come, before the batch
    // is fed (its item holding none of them): compared in place, nothing kept.
    void BlockBytes(std::size_t item, std::string_view bytes);
    // The first difference in the batch, if any; then the comparison is over.
    std::optional<TFormDifference> Feed(const TFormValues& b);
    // B has ended: the difference when A has not.
    std::optional<TFormDifference> Finish();

private:
    struct TBlock;
    struct TState;
    std::optional<TFormDifference> Step(const TFormValues& b, bool ended);
    std::string_view MineOf(std::size_t item) const;

    const TFormValues& FA;
    std::size_t FDone = 0; // A's items matched so far
    std::unique_ptr<TState> FState;
};

} // namespace vesk
