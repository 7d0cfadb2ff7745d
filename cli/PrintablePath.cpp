/*
 * Copies text byte by byte, replacing those that would break or disturb a printed line with
 * escapes; byte 0x1B becomes "\x1B", one hex digit from each half.
 */
#include "PrintablePath.h"

namespace vesk {

std::string PrintablePath(std::string_view text) {
    static const char* const Digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += Digits[b >> 4];
            out += Digits[b & 15];
#ifndef _WIN32
        } else if (b == '\\') {
            out += "\\\\";
#endif
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vesk
