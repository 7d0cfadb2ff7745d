#include "FloatText.h"

#include "Limbs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace vesk {

namespace {

using namespace limbs;

constexpr int kExtendedBias = 16383;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

constexpr int kDigitCount = 18;     // digits taken from the exact value before the cut
constexpr int kMaxDigits = 24;      // the most digits a value is ever shown with
constexpr int kFixedMaxDigits = 16; // significant digits of the fixed form
constexpr int kFixedFraction = 18;  // digits after the point of the fixed form
constexpr int kGeneralDigits = 15;  // significant digits of the general form

// Builds an extended value from a sign, a binary exponent and a non-zero magnitude:
// the value is magnitude * 2^exponent2.
TExtended Normalize(bool negative, std::uint64_t magnitude, int exponent2) {
    const int shift = std::countl_zero(magnitude);
    TExtended result;
    result.Mantissa = magnitude << shift;
    // The top mantissa bit weighs 2^(biased - bias); after the shift it weighs
    // 2^(exponent2 + 63 - shift).
    const int biased = exponent2 + 63 - shift + kExtendedBias;
    result.SignExponent = static_cast<std::uint16_t>(biased | (negative ? kSignBit : 0));
    return result;
}

TExtended Special(bool negative, bool nan) {
    TExtended result;
    result.Mantissa = kIntegerBit | (nan ? kIntegerBit >> 1 : 0);
    result.SignExponent = static_cast<std::uint16_t>(kExponentMask | (negative ? kSignBit : 0));
    return result;
}

// IEEE binary formats share one layout; only the field widths differ.
TExtended FromIeee(std::uint64_t bits, int fractionBits, int exponentBits) {
    const bool negative = (bits >> (fractionBits + exponentBits)) & 1;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
    const int maxExponent = (1 << exponentBits) - 1;
    const int exponent =
        static_cast<int>((bits >> fractionBits) & static_cast<std::uint64_t>(maxExponent));
    const int bias = maxExponent >> 1;
    if (exponent == maxExponent) return Special(negative, fraction != 0);
    if (exponent == 0) {
        if (fraction == 0) {
            TExtended zero;
            zero.SignExponent = negative ? kSignBit : 0;
            return zero;
        }
        return Normalize(negative, fraction, 1 - bias - fractionBits);
    }
    return Normalize(negative, fraction | (std::uint64_t{1} << fractionBits),
                     exponent - bias - fractionBits);
}

// Writes the leading rawCount digits of a base-10^9 number (zero-padded when shorter),
// ORs into sticky whether any later digit is non-zero, and returns the digit count.
int LeadingDigits(const Limbs& limbs, char* raw, int rawCount, bool& sticky) {
    int written = 0;
    int total = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
        std::uint32_t limb = limbs[i];
        int width = 9;
        if (i + 1 == limbs.size()) {
            width = 1;
            for (std::uint32_t v = limb; v >= 10; v /= 10)
                ++width;
        }
        total += width;
        char buffer[9];
        for (int k = width - 1; k >= 0; --k) {
            buffer[k] = static_cast<char>(limb % 10);
            limb /= 10;
        }
        for (int k = 0; k < width; ++k) {
            if (written < rawCount)
                raw[written++] = buffer[k];
            else if (buffer[k] != 0)
                sticky = true;
        }
    }
    std::fill(raw + written, raw + rawCount, char{0});
    return total;
}

// floor(x * log10(2)), give or take one, for the |x| below 17000 that occur here.
int FloorLog10Pow2(int x) {
    return (x * 78913) >> 18;
}

// The leading rawCount digits of mantissa * 2^exponent2 (mantissa != 0). Returns E with the
// value about 0.raw * 10^E.
int ExactLeading(std::uint64_t mantissa, int exponent2, char* raw, int rawCount, bool& sticky) {
    sticky = false;
    if (exponent2 >= 0) {
        // An integer: its decimal digits directly. log10(2) < 0.302, 9 digits a limb.
        Limbs big = FromUint64<kDecimalBase>(mantissa,
                                             static_cast<std::size_t>(exponent2) * 302 / 9000 + 4);
        MultiplyPow2<kDecimalBase>(big, exponent2);
        return LeadingDigits(big, raw, rawCount, sticky);
    }
    // value * 10^s = mantissa * 5^s * 2^(s - k) with k = -exponent2. With the value in
    // [2^(b-1), 2^b), this s makes the integer part hold rawCount to about rawCount + 3
    // digits, so only about 0.3 * k powers of five are needed instead of k.
    const int k = -exponent2;
    const int b = static_cast<int>(std::bit_width(mantissa)) + exponent2;
    const int s = rawCount + 1 - FloorLog10Pow2(b - 1);
    Limbs big = FromUint64<kBinaryBase>(mantissa, static_cast<std::size_t>(s) * 233 / 3200 + 4);
    MultiplyPow5<kBinaryBase>(big, s);
    if (s >= k) {
        MultiplyPow2<kBinaryBase>(big, s - k);
    } else {
        // Shift right by k - s bits; the bits shifted out only matter as "non-zero".
        const int shift = k - s;
        const std::size_t whole = static_cast<std::size_t>(shift / 32);
        const int part = shift % 32;
        for (std::size_t i = 0; i < whole && i < big.size(); ++i)
            sticky = sticky || big[i] != 0;
        big.erase(big.begin(),
                  big.begin() + static_cast<std::ptrdiff_t>(std::min(whole, big.size())));
        if (part != 0 && !big.empty()) {
            sticky = sticky || (big[0] & ((std::uint32_t{1} << part) - 1)) != 0;
            for (std::size_t i = 0; i < big.size(); ++i) {
                const std::uint64_t high = i + 1 < big.size() ? big[i + 1] : 0;
                big[i] = static_cast<std::uint32_t>(((high << 32) | big[i]) >> part);
            }
        }
    }
    // The integer part is below 2^80 or so: convert it to base 10^9 by short division.
    Limbs decimal;
    while (!big.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t i = big.size(); i-- > 0;) {
            const std::uint64_t t = (remainder << 32) | big[i];
            big[i] = static_cast<std::uint32_t>(t / kDecimalBase);
            remainder = t % kDecimalBase;
        }
        decimal.push_back(static_cast<std::uint32_t>(remainder));
        while (!big.empty() && big.back() == 0)
            big.pop_back();
    }
    return LeadingDigits(decimal, raw, rawCount, sticky) - s;
}

enum class Kind { Zero, Finite, NaN, Infinity };

// Significant digits (values 0-9, not characters) with the value 0.d1d2... * 10^exponent.
struct Digits {
    Kind kind = Kind::Zero;
    bool negative = false;
    int count = 0;
    int exponent = 0;
    char digit[kMaxDigits] = {};
};

// The first `count` significant digits of the exact value, rounded half to even. (For the 18
// digits the forms cut: half-even and half-away differ only on an exact tie at digit 19, and
// then only in digit 18, which a cut at 16 or 15 digits can see only through a carry from a 9,
// where both round up.)
Digits Decompose(const TExtended& value, int count = kDigitCount) {
    Digits result;
    result.negative = (value.SignExponent & kSignBit) != 0;
    const int biased = value.SignExponent & kExponentMask;
    if (biased == kExponentMask) {
        result.kind = (value.Mantissa << 1) == 0 ? Kind::Infinity : Kind::NaN;
        return result;
    }
    // Exponent field 0 (zero and denormals) counts as zero. A non-zero field with a clear
    // integer bit (an "unnormal") is taken at the value its bits give.
    if (biased == 0 || value.Mantissa == 0) return result;

    std::uint64_t mantissa = value.Mantissa;
    int exponent2 = biased - kExtendedBias - 63;
    if (exponent2 < 0) {
        const int shift = std::min(std::countr_zero(mantissa), -exponent2);
        mantissa >>= shift;
        exponent2 += shift;
    }

    char raw[kMaxDigits + 1];
    bool sticky = false;
    result.kind = Kind::Finite;
    result.exponent = ExactLeading(mantissa, exponent2, raw, count + 1, sticky);
    std::memcpy(result.digit, raw, static_cast<std::size_t>(count));
    result.count = count;
    const char next = raw[count];
    const bool roundUp = next > 5 || (next == 5 && (sticky || (result.digit[count - 1] & 1) != 0));
    if (roundUp) {
        int i = count - 1;
        while (i >= 0 && result.digit[i] == 9)
            result.digit[i--] = 0;
        if (i >= 0) {
            ++result.digit[i];
        } else {
            result.digit[0] = 1;
            ++result.exponent;
        }
    }
    return result;
}

// Keeps n digits, rounding half up on the 18 digits, and drops trailing zeros.
void Cut(Digits& d, int n) {
    if (n < 0) {
        d.kind = Kind::Zero;
        return;
    }
    if (n < d.count) {
        const bool up = d.digit[n] >= 5;
        d.count = n;
        if (up) {
            int i = n - 1;
            while (i >= 0 && d.digit[i] == 9)
                --i;
            if (i >= 0) {
                ++d.digit[i];
                d.count = i + 1;
            } else {
                d.digit[0] = 1;
                d.count = 1;
                ++d.exponent;
            }
        }
    }
    while (d.count > 0 && d.digit[d.count - 1] == 0)
        --d.count;
    if (d.count == 0) d.kind = Kind::Zero;
}

// NaN, infinities and zero; returns false for a finite non-zero value.
bool AppendSpecial(std::string& out, const Digits& d, const char* zero) {
    switch (d.kind) {
    case Kind::NaN:
        out += "NAN";
        return true;
    case Kind::Infinity:
        out += d.negative ? "-INF" : "INF";
        return true;
    case Kind::Zero:
        out += zero;
        return true;
    case Kind::Finite:
        break;
    }
    return false;
}

void AppendDigits(std::string& out, const Digits& d, int from, int to) {
    for (int i = from; i < to; ++i)
        out += static_cast<char>('0' + (i < d.count ? d.digit[i] : 0));
}

void AppendExponentText(std::string& out, const Digits& d) {
    if (d.negative) out += '-';
    AppendDigits(out, d, 0, 1);
    if (d.count > 1) {
        out += '.';
        AppendDigits(out, d, 1, d.count);
    }
    out += 'E';
    const int power = d.exponent - 1;
    if (power < 0) out += '-';
    out += std::to_string(power < 0 ? -power : power);
}

// The general form's layout of digits that are already cut: the exponent text beyond
// `digits` integer digits or before three zeros after the point.
void AppendGeneralLayout(std::string& out, const Digits& d, int digits) {
    if (AppendSpecial(out, d, "0")) return;
    if (d.exponent > digits || d.exponent < -3) {
        AppendExponentText(out, d);
        return;
    }
    if (d.negative) out += '-';
    if (d.exponent > 0) {
        AppendDigits(out, d, 0, d.exponent);
        if (d.count > d.exponent) {
            out += '.';
            AppendDigits(out, d, d.exponent, d.count);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        AppendDigits(out, d, 0, d.count);
    }
}

} // namespace

TExtended TExtended::FromBytes(const unsigned char bytes[10]) {
    TExtended result;
    for (int i = 7; i >= 0; --i)
        result.Mantissa = (result.Mantissa << 8) | bytes[i];
    result.SignExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return result;
}

TExtended TExtended::FromDouble(double value) {
    return FromIeee(std::bit_cast<std::uint64_t>(value), 52, 11);
}

TExtended TExtended::FromSingle(float value) {
    return FromIeee(std::bit_cast<std::uint32_t>(value), 23, 8);
}

TExtended TExtended::FromInt64(std::int64_t value) {
    if (value == 0) return TExtended{};
    const bool negative = value < 0;
    // Two's complement negation in unsigned arithmetic also covers the minimum value.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return Normalize(negative, magnitude, 0);
}

void AppendFixedFloat(std::string& out, const TExtended& value) {
    Digits d = Decompose(value);
    if (d.kind == Kind::Finite) // N < 0 makes the value zero
        Cut(d, std::min(d.exponent + kFixedFraction, kFixedMaxDigits));
    if (AppendSpecial(out, d, "0.000000000000000000")) return;
    if (d.exponent > kFixedMaxDigits) {
        AppendExponentText(out, d);
        return;
    }
    if (d.negative) out += '-';
    if (d.exponent <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        AppendDigits(out, d, 0, kFixedFraction + d.exponent);
    } else {
        AppendDigits(out, d, 0, d.exponent);
        out += '.';
        AppendDigits(out, d, d.exponent, d.exponent + kFixedFraction);
    }
}

void AppendGeneralFloat(std::string& out, const TExtended& value) {
    Digits d = Decompose(value);
    if (d.kind == Kind::Finite) Cut(d, kGeneralDigits);
    AppendGeneralLayout(out, d, kGeneralDigits);
}

void AppendFloatDigits(std::string& out, const TExtended& value, int digits) {
    // Trailing zeros are kept, so that two values shown side by side line up digit for digit.
    const Digits d = Decompose(value, std::clamp(digits, 1, kMaxDigits));
    AppendGeneralLayout(out, d, d.count);
}

} // namespace vesk
