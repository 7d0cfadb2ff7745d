// The format a form file was found in.
#pragma once

#include <string>

namespace vesk {

enum TDfmFormat { dfUnknown = 0, dfBinary = 1, dfText = 2, dfUTF8Text = 3 };

// The word for a format as found: "Unknown", "Binary", "Text", "UTF8Text".
const char* DfmFormatName(TDfmFormat format);

// The status of a file after conversion: "Binary->Text" for a converted binary file,
// otherwise the word of the format found.
const char* DfmStatusText(TDfmFormat format);

} // namespace vesk
