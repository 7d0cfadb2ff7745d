/*
 * Turns bytes into upper-case hexadecimal digits at the end of a string, and digit pairs back into
 * bytes. With SSE2, decoding takes 16 digits at a time and leaves the tail, or a block holding any
 * other character, to a scalar loop that finds the exact stopping point.
 */
#include "HexText.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

} // namespace

void AppendHex(std::string& out, std::string_view bytes) {
    const std::size_t at = out.size();
    // The string grows before its pointer is taken, since resizing may move the buffer; for the
    // same reason bytes must not view out itself.
    out.resize(at + 2 * bytes.size());
    EncodeHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data() + at);
}

void AppendHexNumber(std::string& out, std::uint64_t value, int digits) {
    // For value 0x1AF, 4 digits give 01AF and 2 give AF; more than 16 would shift by 64 or more,
    // which is undefined.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += Digits[value >> shift & 15];
}

std::size_t DecodeHex(const char* p, const char* end, char* out) {
    char* const start = out;
#ifdef __SSE2__
    const __m128i zero = _mm_set1_epi8('0' - 1), nine = _mm_set1_epi8('9' + 1);
    const __m128i lowerBit = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a' - 1), f = _mm_set1_epi8('f' + 1);
    // This is 39, so that 'a' (97) becomes 97 - 48 - 39 = 10.
    const __m128i letterGap = _mm_set1_epi8('a' - '0' - 10);
    const __m128i nibbleMask = _mm_set1_epi16(0x00FF);
    while (end - p >= 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The comparisons are signed: bytes above 127 count as negative and match neither digits
        // nor letters.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, zero), _mm_cmplt_epi8(c, nine));
        const __m128i lower = _mm_or_si128(c, lowerBit);
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, a), _mm_cmplt_epi8(lower, f));
        if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) break;
        // Nibble values: c - '0' for digits, (c | 0x20) - 'a' + 10 for letters.
        const __m128i value =
            _mm_sub_epi8(_mm_or_si128(_mm_and_si128(digit, c), _mm_andnot_si128(digit, lower)),
                         _mm_add_epi8(_mm_set1_epi8('0'), _mm_andnot_si128(digit, letterGap)));
        // Each 16-bit lane holds the high nibble in its low byte and the low nibble above it.
        const __m128i bytes = _mm_and_si128(
            _mm_or_si128(_mm_slli_epi16(value, 4), _mm_srli_epi16(value, 8)), nibbleMask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
        p += 16;
        out += 8;
    }
#endif
    while (end - p >= 2 && HexValue(p[0]) >= 0 && HexValue(p[1]) >= 0) {
        *out++ = static_cast<char>(HexValue(p[0]) << 4 | HexValue(p[1]));
        p += 2;
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace vesk
