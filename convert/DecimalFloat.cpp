#include "DecimalFloat.h"

#include "Limbs.h"

#include <algorithm>
#include <bit>

namespace vesk {

namespace {

using namespace limbs;

// A binary float format: significant bits, and the exponents of the leading bit of its normal
// values. Below MinExponent the last bit keeps the weight 2^(MinExponent - Precision + 1).
// Decimal values 0.d * 10^E with E above Beyond lie beyond its range, with E below Below under
// half its least value, so they need no arithmetic.
struct TBinaryFormat {
    int Precision;
    int MinExponent;
    int MaxExponent;
    long Beyond;
    long Below;
};

constexpr TBinaryFormat Formats[] = {
    {64, -16382, 16383, 4935, -4955}, // extended
    {53, -1022, 1023, 310, -326},     // double
    {24, -126, 127, 40, -47},         // single
    {64, 63, 63, 20, -1},             // currency: integers (the last bit weighs 1), range apart
};

// More significant digits than any value halfway between two neighbours of a type has (an
// extended one has at most about 11520); the digits after them only tell on which side of
// such a point the value lies, and one non-zero digit in their place tells that as well.
constexpr std::size_t kMaxSignificant = 12000;

int BitWidth(std::uint64_t value) {
    return static_cast<int>(std::bit_width(value));
}

int BitLength(const Limbs& n) {
    return n.empty() ? 0 : static_cast<int>(n.size() - 1) * 32 + BitWidth(n.back());
}

bool Bit(const Limbs& n, int i) {
    return (n[static_cast<std::size_t>(i / 32)] >> (i % 32) & 1) != 0;
}

// Whether any of the bits below count (count at most the bit length) is set.
bool AnyBitBelow(const Limbs& n, int count) {
    for (int i = 0; i < count / 32; ++i)
        if (n[static_cast<std::size_t>(i)] != 0) return true;
    return count % 32 != 0 && (n[static_cast<std::size_t>(count / 32)] &
                               ((std::uint32_t{1} << (count % 32)) - 1)) != 0;
}

// The bits from `from` on, at most 64 of them, that lie below the bit length.
std::uint64_t BitsFrom(const Limbs& n, int from, int count) {
    std::uint64_t bits = 0;
    for (int i = count - 1; i >= 0; --i)
        bits = bits << 1 | (Bit(n, from + i) ? 1 : 0);
    return bits;
}

void Trim(Limbs& n) {
    while (!n.empty() && n.back() == 0)
        n.pop_back();
}

void ShiftLeft(Limbs& n, int count) {
    if (n.empty() || count == 0) return;
    const int part = count % 32;
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : n) {
            const std::uint32_t next = limb >> (32 - part);
            limb = limb << part | carry;
            carry = next;
        }
        if (carry != 0) n.push_back(carry);
    }
    n.insert(n.begin(), static_cast<std::size_t>(count / 32), 0);
}

void ShiftRightOne(Limbs& n) {
    for (std::size_t i = 0; i < n.size(); ++i)
        n[i] = n[i] >> 1 | (i + 1 < n.size() ? n[i + 1] << 31 : 0);
    Trim(n);
}

int Compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a -= b, for a >= b.
void Subtract(Limbs& a, const Limbs& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t t = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
        borrow = t < 0;
        if (t < 0) t += std::int64_t{1} << 32;
        a[i] = static_cast<std::uint32_t>(t);
    }
    Trim(a);
}

// The quotient a / b by long division; a keeps the remainder.
Limbs Divide(Limbs& a, const Limbs& b) {
    Limbs quotient;
    const int shift = BitLength(a) - BitLength(b);
    if (shift < 0) return quotient;
    Limbs t = b;
    ShiftLeft(t, shift);
    quotient.assign(static_cast<std::size_t>(shift / 32 + 1), 0);
    for (int i = shift; i >= 0; --i) {
        if (Compare(a, t) >= 0) {
            Subtract(a, t);
            quotient[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
        }
        ShiftRightOne(t);
    }
    Trim(quotient);
    return quotient;
}

Limbs FromDecimalDigits(std::string_view digits) {
    static constexpr std::uint32_t Pow10[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    Limbs n;
    for (std::size_t i = 0; i < digits.size(); i += 9) {
        const std::size_t count = std::min<std::size_t>(9, digits.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t k = i; k < i + count; ++k)
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[k] - '0');
        Multiply<kBinaryBase>(n, Pow10[count]);
        for (std::size_t k = 0; chunk != 0; ++k) {
            if (k == n.size()) n.push_back(0);
            const std::uint64_t t = std::uint64_t{n[k]} + chunk;
            n[k] = static_cast<std::uint32_t>(t);
            chunk = static_cast<std::uint32_t>(t >> 32);
        }
    }
    return n;
}

// Rounds (n + f) * 2^exponent2, 0 <= f < 1 and f > 0 exactly when sticky, to the format:
// the result is mantissa * 2^exponent. False when it lies beyond the format's range.
bool RoundToFormat(const Limbs& n, int exponent2, bool sticky, const TBinaryFormat& format,
                   std::uint64_t& mantissa, int& exponent) {
    const int length = BitLength(n);
    const int lead = length - 1 + exponent2;
    exponent = std::max(lead, format.MinExponent) - format.Precision + 1; // of the last bit kept
    const int shift = exponent - exponent2;                               // bits of n below it
    bool round = false;
    if (shift <= 0) {
        mantissa = BitsFrom(n, 0, length) << -shift;
    } else {
        mantissa = shift < length ? BitsFrom(n, shift, length - shift) : 0;
        round = shift <= length && Bit(n, shift - 1);
        sticky = sticky || AnyBitBelow(n, std::min(shift - 1, length));
    }
    if (round && (sticky || (mantissa & 1) != 0)) {
        ++mantissa;
        if (format.Precision < 64 ? (mantissa >> format.Precision) != 0 : mantissa == 0) {
            mantissa = std::uint64_t{1} << (format.Precision - 1);
            ++exponent;
        }
    }
    return mantissa == 0 || BitWidth(mantissa) - 1 + exponent <= format.MaxExponent;
}

// IEEE binary64 or binary32 bits of mantissa * 2^exponent, as RoundToFormat gave them.
std::uint64_t IeeeBits(bool negative, std::uint64_t mantissa, int exponent, int fractionBits,
                       int exponentBits) {
    const int bias = (1 << (exponentBits - 1)) - 1;
    const std::uint64_t sign = negative ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    if (mantissa == 0) return sign;
    const int lead = BitWidth(mantissa) - 1 + exponent;
    if (lead < 1 - bias) // subnormal: the last bit weighs 2^(1 - bias - fractionBits)
        return sign | mantissa << (exponent - (1 - bias - fractionBits));
    const std::uint64_t normal = mantissa << (fractionBits + 1 - BitWidth(mantissa));
    return sign | static_cast<std::uint64_t>(lead + bias) << fractionBits |
           (normal & ((std::uint64_t{1} << fractionBits) - 1));
}

std::optional<TStoredFloat> Store(TFloatType type, bool negative, std::uint64_t mantissa,
                                  int exponent) {
    TStoredFloat stored;
    switch (type) {
    case TFloatType::Extended: {
        stored.SignExponent = negative ? 0x8000 : 0;
        if (mantissa == 0) return stored;
        const int lead = BitWidth(mantissa) - 1 + exponent;
        if (lead < Formats[0].MinExponent) { // denormal: exponent field 0, last bit 2^-16445
            stored.Bits = mantissa << (exponent + 16445);
        } else {
            stored.Bits = mantissa << (64 - BitWidth(mantissa));
            stored.SignExponent |= static_cast<std::uint16_t>(lead + 16383);
        }
        return stored;
    }
    case TFloatType::Double:
        stored.Bits = IeeeBits(negative, mantissa, exponent, 52, 11);
        return stored;
    case TFloatType::Single:
        stored.Bits = IeeeBits(negative, mantissa, exponent, 23, 8);
        return stored;
    case TFloatType::Currency: {
        const std::uint64_t magnitude = mantissa << exponent; // exponent >= 0 here
        const std::uint64_t limit = (std::uint64_t{1} << 63) - (negative ? 0 : 1);
        if (magnitude > limit) return std::nullopt;
        stored.Bits = negative ? ~magnitude + 1 : magnitude;
        return stored;
    }
    }
    return std::nullopt;
}

} // namespace

TDecimal ParseDecimal(std::string_view text) {
    TDecimal d;
    if (text == "NAN") {
        d.Class = TDecimal::NaN;
        return d;
    }
    if (!text.empty() && text[0] == '-') {
        d.Negative = true;
        text.remove_prefix(1);
    }
    if (text == "INF") {
        d.Class = TDecimal::Infinite;
        return d;
    }
    long pointAt = -1, exponent = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            pointAt = static_cast<long>(d.Digits.size());
        } else if (d.Digits.empty() && text[i] == '0') {
            if (pointAt >= 0) --exponent; // a zero after the point before any digit
        } else {
            d.Digits += text[i];
        }
    }
    if (pointAt < 0) pointAt = static_cast<long>(d.Digits.size());
    if (i < text.size()) {
        std::string_view e = text.substr(i + 1);
        const bool negative = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
        long value = 0;
        for (const char c : e)
            value = std::min(value * 10 + (c - '0'), 100000000L);
        exponent += negative ? -value : value;
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) return TDecimal{};
    d.Class = TDecimal::Finite;
    d.Exponent = pointAt + exponent;
    return d;
}

std::optional<TStoredFloat> RoundDecimal(std::string_view literal, TFloatType type) {
    const TDecimal d = ParseDecimal(literal);
    // The sign of a zero, which the decimal value does not keep.
    const bool negative = !literal.empty() && literal[0] == '-';
    if (d.Class == TDecimal::NaN || d.Class == TDecimal::Infinite) {
        const bool nan = d.Class == TDecimal::NaN;
        switch (type) {
        case TFloatType::Extended:
            return TStoredFloat{nan ? 0xC000000000000000u : 0x8000000000000000u,
                                static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF)};
        case TFloatType::Double:
            return TStoredFloat{(negative ? 0x8000000000000000u : 0) |
                                (nan ? 0x7FF8000000000000u : 0x7FF0000000000000u)};
        case TFloatType::Single:
            return TStoredFloat{(negative ? 0x80000000u : 0) | (nan ? 0x7FC00000u : 0x7F800000u)};
        case TFloatType::Currency:
            return std::nullopt;
        }
    }
    const TBinaryFormat& format = Formats[static_cast<int>(type)];
    if (d.Class == TDecimal::Zero || d.Exponent < format.Below) return Store(type, negative, 0, 0);
    if (d.Exponent > format.Beyond ||
        !std::all_of(d.Digits.begin(), d.Digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;

    std::string_view digits = d.Digits;
    std::string cut;
    if (digits.size() > kMaxSignificant) {
        cut = std::string(digits.substr(0, kMaxSignificant)) + '1';
        digits = cut;
    }
    // The value is digits * 10^q = digits * 5^q * 2^q.
    const int q = static_cast<int>(d.Exponent - static_cast<long>(digits.size()));
    Limbs n = FromDecimalDigits(digits);
    int exponent2 = q;
    bool sticky = false;
    if (q >= 0) {
        MultiplyPow5<kBinaryBase>(n, q);
    } else {
        // digits / 5^m * 2^-m: the quotient, scaled to hold two bits more than the format keeps,
        // and whether a remainder is left.
        Limbs five{1};
        MultiplyPow5<kBinaryBase>(five, -q);
        const int scale = std::max(0, BitLength(five) - BitLength(n) + format.Precision + 2);
        ShiftLeft(n, scale);
        Limbs quotient = Divide(n, five);
        sticky = !n.empty();
        n = std::move(quotient);
        exponent2 = q - scale;
    }
    std::uint64_t mantissa = 0;
    int exponent = 0;
    if (!RoundToFormat(n, exponent2, sticky, format, mantissa, exponent)) return std::nullopt;
    return Store(type, negative, mantissa, exponent);
}

int FullPrecisionDigits(TFloatType type) {
    switch (type) {
    case TFloatType::Extended:
        return 21;
    case TFloatType::Double:
        return 17;
    case TFloatType::Single:
        return 9;
    case TFloatType::Currency:
        return 19;
    }
    return 21;
}

} // namespace vesk
