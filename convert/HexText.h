// Hexadecimal digits as the text form writes binary blocks (upper case, high nibble first) and
// reads them (either case).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace detail {
// Two digits per byte value.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < 256; ++b)
        pairs[b] = {"0123456789ABCDEF"[b >> 4], "0123456789ABCDEF"[b & 15]};
    return pairs;
}();
} // namespace detail

// Writes count bytes as 2 * count digits to out. Binary blocks make up most of a large form,
// so this takes 16 bytes at a time where it can, inline in the writer's loop.
inline void EncodeHex(const unsigned char* bytes, std::size_t count, char* out) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i digit0 = _mm_set1_epi8('0');
    const __m128i letterGap = _mm_set1_epi8('A' - '0' - 10);
    const auto digits = [&](__m128i nibbles) {
        const __m128i gap = _mm_and_si128(_mm_cmpgt_epi8(nibbles, nine), letterGap);
        return _mm_add_epi8(_mm_add_epi8(nibbles, digit0), gap);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
        const __m128i lo = _mm_and_si128(v, low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         digits(_mm_unpacklo_epi8(hi, lo)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16),
                         digits(_mm_unpackhi_epi8(hi, lo)));
    }
#endif
    for (; i < count; ++i)
        std::memcpy(out + 2 * i, detail::HexPairs[bytes[i]].data(), 2);
}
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
