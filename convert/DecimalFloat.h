// Decimal float literals of the text form read as values of the binary form's float types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A literal's decimal value: sign, significant digits without leading or trailing zeros, and
// the exponent E of 0.d1d2... * 10^E. NaN and the infinities by class; every zero is one.
struct TDecimal {
    enum TClass : std::uint8_t { Zero, Finite, Infinite, NaN };
    TClass Class = Zero;
    bool Negative = false;
    std::string Digits;
    long Exponent = 0;
    bool operator==(const TDecimal&) const = default;
};

// A float literal as the text reader keeps it, without its suffix: "-1.5", "15E-1",
// "7.2E-0001", "INF", "-INF", "NAN".
TDecimal ParseDecimal(std::string_view literal);

// The float types of the binary form (a date is a double).
enum class TFloatType : std::uint8_t { Extended, Double, Single, Currency };

// A value as its type stores it: the significand of an extended value with its sign and
// exponent in SignExponent; the bits of a double or a single, or the currency integer (the
// amount times 10000) in Bits, with SignExponent 0.
struct TStoredFloat {
    std::uint64_t Bits = 0;
    std::uint16_t SignExponent = 0;
    bool operator==(const TStoredFloat&) const = default;
};

// The literal's decimal value rounded correctly (to nearest, ties to even) to the type, at
// every length of the literal and on every platform. Nothing when the value lies beyond the
// type's range, and for a currency INF or NAN; a value too small for the type is zero.
std::optional<TStoredFloat> RoundDecimal(std::string_view literal, TFloatType type);

// Significant digits that tell every two values of the type apart: 21 extended, 17 double,
// 9 single, 19 currency.
int FullPrecisionDigits(TFloatType type);

} // namespace vesk
