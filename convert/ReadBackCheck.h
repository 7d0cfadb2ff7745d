// The check of a conversion to binary: the binary form as written, read back and compared with
// the values it was written from.
#pragma once

#include "FormComparer.h"
#include "FormValues.h"
#include "Stream.h"

#include <optional>

namespace vesk {

// Walks the binary form and compares its items with Expected's as they come, a batch at a
// time, so that no second value sequence is kept: the same items, errors and differences as
// reading it with TBinaryFormReader and comparing the two sequences.
class TReadBackCheck {
public:
    // Input holds a binary form file from its position 0, read in Expected's code page; when it
    // lends its memory (TMemoryStream) strings and blocks are compared where they lie. Raises
    // the binary reader's errors.
    static std::optional<TFormDifference> Compare(const TFormValues& expected, TStream& input);
};

} // namespace vesk
