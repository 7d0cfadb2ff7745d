// Hexadecimal digits as the text form writes binary blocks (upper case, high nibble first) and
// reads them (either case).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// Writes count bytes as 2 * count digits to out.
void EncodeHex(const unsigned char* bytes, std::size_t count, char* out);
// Appends the digits of bytes.
void AppendHex(std::string& out, std::string_view bytes);
// Appends the lowest Digits nibbles of value, most significant first.
void AppendHexNumber(std::string& out, std::uint64_t value, int digits);

namespace detail {
constexpr std::array<signed char, 256> HexValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] =
            static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                            : -1);
    }
    return values;
}();
} // namespace detail

// The value of a hexadecimal digit in either case; -1 for another character.
inline int HexValue(char c) {
    return detail::HexValues[static_cast<unsigned char>(c)];
}

// Decodes pairs of digits from p on until a character that is not one; returns the number of
// bytes written to out (a digit without its pair is left where it stands).
std::size_t DecodeHex(const char* p, const char* end, char* out);

} // namespace vesk
