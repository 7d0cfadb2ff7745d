/*
 * Maps a format to a fixed word, with "Unknown" for any value outside the named cases, and a
 * status that differs only for dfBinary.
 */
#include "DfmFormat.h"

namespace vesk {

const char* DfmFormatName(TDfmFormat format) {
    switch (format) {
    case dfBinary:
        return "Binary";
    case dfText:
        return "Text";
    case dfUTF8Text:
        return "UTF8Text";
    default:
        return "Unknown";
    }
}

const char* DfmStatusText(TDfmFormat format) {
    return format == dfBinary ? "Binary->Text" : DfmFormatName(format);
}

} // namespace vesk
