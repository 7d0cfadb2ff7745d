// Decimal text of floating-point values as the text form writes them.
#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// An 80-bit extended-precision value as stored: 64-bit significand with an explicit
// integer bit, 15-bit biased exponent and the sign in the top bit of SignExponent.
// Decoded in software, so nothing depends on the size of long double.
struct TExtended {
    std::uint64_t Mantissa = 0;
    std::uint16_t SignExponent = 0;

    static TExtended FromBytes(const unsigned char bytes[10]); // little-endian, as stored
    static TExtended FromDouble(double value);                 // exact
    static TExtended FromSingle(float value);                  // exact
    static TExtended FromInt64(std::int64_t value);            // exact
};

// Fixed form: at most 16 significant digits, 18 digits after the point ("1.500000000000000000");
// the exponent text of the general form when the value has more than 16 integer digits.
void AppendFixedFloat(std::string& out, const TExtended& value);

// General form: at most 15 significant digits ("0.5", "15000", "1E20", "1.5E-5").
void AppendGeneralFloat(std::string& out, const TExtended& value);

// The general form's layout with `digits` significant digits (1 to 24, trailing zeros kept),
// correctly rounded: for showing values that differ beyond the digits the text form keeps.
void AppendFloatDigits(std::string& out, const TExtended& value, int digits);

} // namespace vesk
