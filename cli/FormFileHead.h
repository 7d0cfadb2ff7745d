// A form's first bytes, read once, for a look at many files.
#pragma once

#include "DfmFormat.h"
#include "Stream.h"

#include <memory>
#include <string>

namespace vesk {

// Reads the head of a form with one read: enough to tell its format, so that a walk over many
// forms costs one open and one read for each that is not read on.
class TFormFileHead {
public:
    // Input stands at its start (OpenInput's).
    explicit TFormFileHead(std::unique_ptr<TStream> input);

    // The format, as DetectDfmFormatStrictly tells it.
    TDfmFormat Format();
    // The whole content: the head and the rest.
    std::string ReadAll();

private:
    std::unique_ptr<TStream> FInput;
    std::string FHead;
};

} // namespace vesk
