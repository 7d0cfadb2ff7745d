/*
 * Checks the fixed and general text forms of 80-bit extended values and the conversions that
 * produce those values. A table pairs each value with both texts, and bit-level checks pin the
 * conversions most table rows are built with, so a wrong text can be told from a wrong input. The
 * random tests take their expected digits from std::to_chars, passed through CrossCheck and
 * ExpectedExponentText, and compare the general form only. Their seeds are constants, so a failing
 * value comes up again on the next run.
 */
#include "FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using vesk::TExtended;

namespace {

TExtended D(double value) {
    return TExtended::FromDouble(value);
}
// The single's own rounding error is carried along: F(0.1f) prints 0.100000001490116 in general
// form, where D(0.1) prints 0.1.
TExtended F(float value) {
    return TExtended::FromSingle(value);
}
// The integer is taken at face value, with no currency scaling: I(15000) gives 15000, not 1.5.
TExtended I(std::int64_t value) {
    return TExtended::FromInt64(value);
}
// Sets the fields directly, to reach encodings no double converts to, such as unnormals and
// pseudo-zeros. The mantissa's top bit is the explicit integer bit; signExponent holds the sign in
// bit 15 and the exponent, biased by 16383, below it.
TExtended X(std::uint64_t mantissa, std::uint16_t signExponent) {
    TExtended value;
    value.Mantissa = mantissa;
    value.SignExponent = signExponent;
    return value;
}

std::string Fixed(const TExtended& value) {
    std::string out;
    vesk::AppendFixedFloat(out, value);
    return out;
}

std::string General(const TExtended& value) {
    std::string out;
    vesk::AppendGeneralFloat(out, value);
    return out;
}

// One value with both of its texts, since the two forms round at different places: 1 - 2^-53 is
// 0.999999999999999900 in fixed form but 1 in general form.
struct FloatCase {
    const char* name;
    TExtended value;
    const char* fixed;
    const char* general;
};

// Expected texts were derived from the exact binary values with decimal arithmetic at high
// precision, not from this code.
const FloatCase kCases[] = {
    {"1.5", D(1.5), "1.500000000000000000", "1.5"},
    {"-1.5", D(-1.5), "-1.500000000000000000", "-1.5"},
    {"12.5", D(12.5), "12.500000000000000000", "12.5"},
    {"100", D(100.0), "100.000000000000000000", "100"},
    {"double 0.1", D(0.1), "0.100000000000000000", "0.1"},
    {"1e20", D(1e20), "1E20", "1E20"},
    {"-1e20", D(-1e20), "-1E20", "-1E20"},
    {"zero", D(0.0), "0.000000000000000000", "0"},
    {"negative zero", D(-0.0), "0.000000000000000000", "0"},
    {"currency 1.5", I(15000), "15000.000000000000000000", "15000"},
    {"currency -1.5", I(-15000), "-15000.000000000000000000", "-15000"},
    {"int64 minimum", I(INT64_MIN), "-9.223372036854776E18", "-9.22337203685478E18"},
    {"single 0.5", F(0.5f), "0.500000000000000000", "0.5"},
    {"single 0.1", F(0.1f), "0.100000001490116100", "0.100000001490116"},
    // General form switch points: E > 15 and E < -3 give the exponent text.
    {"1e15", D(1e15), "1000000000000000.000000000000000000", "1E15"},
    {"1e14", D(1e14), "100000000000000.000000000000000000", "100000000000000"},
    {"1e16", D(1e16), "1E16", "1E16"},
    {"15 digits", D(123456789012345.0), "123456789012345.000000000000000000", "123456789012345"},
    {"16 digits", D(1234567890123456.0), "1234567890123456.000000000000000000",
     "1.23456789012346E15"},
    {"0.001", D(0.001), "0.001000000000000000", "0.001"},
    {"0.0001", D(0.0001), "0.000100000000000000", "0.0001"},
    {"-0.000123", D(-0.000123), "-0.000123000000000000", "-0.000123"},
    {"0.00001", D(0.00001), "0.000010000000000000", "1E-5"},
    {"1.5e-5", D(1.5e-5), "0.000015000000000000", "1.5E-5"},
    // Fixed form below 1: the cut N = E + 18 leaves fewer digits, none when N < 0, and
    // for N = 0 the first digit decides.
    {"1.23456789e-10", D(1.23456789e-10), "0.000000000123456789", "1.23456789E-10"},
    {"1e-19", D(1e-19), "0.000000000000000000", "1E-19"},
    {"-1e-19", D(-1e-19), "0.000000000000000000", "-1E-19"},
    {"4e-19", D(4e-19), "0.000000000000000000", "4E-19"},
    {"5e-19", D(5e-19), "0.000000000000000001", "5E-19"},
    {"-5e-19", D(-5e-19), "-0.000000000000000001", "-5E-19"},
    {"1.5e-18 (1.4999...)", D(1.5e-18), "0.000000000000000001", "1.5E-18"},
    {"2.5e-18", D(2.5e-18), "0.000000000000000003", "2.5E-18"},
    // Carries at the cut.
    {"1 - 2^-53", D(1.0 - 0x1p-53), "0.999999999999999900", "1"},
    {"1 - 2^-52", D(1.0 - 0x1p-52), "0.999999999999999800", "1"},
    {"1 - 2^-60", X(0xFFFFFFFFFFFFFFF0, 0x3FFE), "1.000000000000000000", "1"},
    {"99999.99999999999999", X(0xC34FFFFFFFFFFFFF, 0x400F), "100000.000000000000000000", "100000"},
    {"9999999999999999", I(9999999999999999), "9999999999999999.000000000000000000", "1E16"},
    {"99999999999999995", I(99999999999999995), "1E17", "1E17"},
    {"17 digits", I(12345678901234567), "1.234567890123457E16", "1.23456789012346E16"},
    // 0.12345678901234549960...: 18 digits end in ...45500, so the cut at 15 rounds up.
    {"rounded twice", X(0xFCD6E9BA37B29186, 0x3FFB), "0.123456789012345500", "0.123456789012346"},
    // Limits of double and of the 80-bit format.
    {"largest double", D(1.7976931348623157e308), "1.797693134862316E308", "1.79769313486232E308"},
    {"smallest double", D(5e-324), "0.000000000000000000", "4.94065645841247E-324"},
    {"1e4000", X(0xD1BA8323FE558C61, 0x73E6), "1E4000", "1E4000"},
    {"-1e4000", X(0xD1BA8323FE558C61, 0xF3E6), "-1E4000", "-1E4000"},
    {"1e-4000", X(0x9C3D73864F3805C0, 0x0C17), "0.000000000000000000", "1E-4000"},
    {"largest", X(0xFFFFFFFFFFFFFFFF, 0x7FFE), "1.189731495357232E4932", "1.18973149535723E4932"},
    {"smallest normal", X(0x8000000000000000, 0x0001), "0.000000000000000000",
     "3.36210314311209E-4932"},
    {"smallest unnormal", X(0x0000000000000001, 0x0001), "0.000000000000000000",
     "3.64519953188247E-4951"},
    {"unnormal 1.5", X(0x6000000000000000, 0x4000), "1.500000000000000000", "1.5"},
    // Exponent field 0 counts as zero, whatever the mantissa.
    {"denormal", X(0x0000000000000001, 0x0000), "0.000000000000000000", "0"},
    {"pseudo-denormal", X(0x8000000000000000, 0x0000), "0.000000000000000000", "0"},
    {"negative denormal", X(0x0000000000000001, 0x8000), "0.000000000000000000", "0"},
    {"pseudo-zero", X(0x0000000000000000, 0x3FFF), "0.000000000000000000", "0"},
    {"NaN", X(0xC000000000000000, 0x7FFF), "NAN", "NAN"},
    {"negative NaN", X(0xC000000000000000, 0xFFFF), "NAN", "NAN"},
    {"NaN without integer bit", X(0x0000000000000001, 0x7FFF), "NAN", "NAN"},
    {"double NaN", D(std::numeric_limits<double>::quiet_NaN()), "NAN", "NAN"},
    {"INF", X(0x8000000000000000, 0x7FFF), "INF", "INF"},
    {"-INF", X(0x8000000000000000, 0xFFFF), "-INF", "-INF"},
    {"INF without integer bit", X(0x0000000000000000, 0x7FFF), "INF", "INF"},
    {"single -INF", F(-std::numeric_limits<float>::infinity()), "-INF", "-INF"},
};

TEST(FloatTextTest, FixedAndGeneralForms) {
    for (const FloatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fixed(c.value), c.fixed);
        EXPECT_EQ(General(c.value), c.general);
    }
}

// The table only ever appends to an empty string; here the text already present must survive and
// the result must accept more.
TEST(FloatTextTest, AppendsToExistingText) {
    std::string out = "X = ";
    vesk::AppendGeneralFloat(out, F(0.5f));
    out += 's';
    EXPECT_EQ(out, "X = 0.5s");
}

// Compares fields rather than text because different encodings can print alike: 0.0 and -0.0 both
// give "0" but differ in the sign bit.
void ExpectBits(const TExtended& value, std::uint64_t mantissa, std::uint16_t signExponent) {
    EXPECT_EQ(value.Mantissa, mantissa);
    EXPECT_EQ(value.SignExponent, signExponent);
}

TEST(FloatTextTest, ConversionsAreExact) {
    ExpectBits(D(1.5), 0xC000000000000000, 0x3FFF);
    ExpectBits(D(-2.0), 0x8000000000000000, 0xC000);
    ExpectBits(D(-0.0), 0, 0x8000);
    // The smallest double is denormal, but its exponent fits the wider format, so it must come out
    // normalized, with the integer bit set.
    ExpectBits(D(0x1p-1074), 0x8000000000000000, 16383 - 1074);
    ExpectBits(D(std::numeric_limits<double>::infinity()), 0x8000000000000000, 0x7FFF);
    ExpectBits(F(0.1f), 0xCCCCCD0000000000, 0x3FFB);
    ExpectBits(F(0x1p-149f), 0x8000000000000000, 16383 - 149);
    // 15000 is 0x3A98, whose highest set bit is bit 13. Shifted up until that bit is on top it
    // starts 0xEA60, and the exponent is 16383 + 13 = 0x400C.
    ExpectBits(I(15000), 0xEA60000000000000, 0x400C);
    // The magnitude 2^63 does not fit a positive int64, so negating the value as a signed integer
    // would overflow.
    ExpectBits(I(INT64_MIN), 0x8000000000000000, 0xC03E);
    // Zero has no leading bit to shift to the top, so it needs the all-zero encoding.
    ExpectBits(I(0), 0, 0);

    const unsigned char one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    ExpectBits(TExtended::FromBytes(one), 0x8000000000000000, 0x3FFF);
    // Ten different bytes show up any swap: the first eight are the mantissa, lowest byte first,
    // and the last two the sign and exponent.
    const unsigned char order[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ExpectBits(TExtended::FromBytes(order), 0x0807060504030201, 0x0A09);
}

// The exponent text a value outside 1e-4 .. 1e15 must get, from its 18 correctly rounded
// digits in "d.ddddddddddddddddde+x" form: cut at 15 digits rounding half up, drop zeros.
std::string ExpectedExponentText(const char* scientific, bool negative) {
    // Skips the point at index 1, leaving 18 digits without a separator.
    std::string digits = std::string(1, scientific[0]) + std::string(scientific + 2, 17);
    int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    // Read before the resize drops this digit. Only the 16th digit counts, so the value is rounded
    // twice on purpose: 0.12345678901234549960 becomes ...45500 at 18 digits and then ...346 at
    // 15, though rounding once would give ...345.
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<std::size_t>(i)];
        } else {
            // All fifteen digits were 9 and are now 0, so the value moves up a power of ten:
            // 9999999999999999 turns from 9.99...e15 into 1E16.
            digits.assign(1, '1');
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = negative ? "-" : "";
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        // With a std::string argument the 1 is a start position, so this adds everything after the
        // first digit.
        text.append(digits, 1);
    }
    text += 'E';
    // to_string writes neither a plus sign nor padding zeros, so "e+20" ends as E20 and "e-05" as
    // E-5.
    text += std::to_string(exponent);
    return text;
}

// Float is the native type that holds the same value as extended; the reference digits come from
// it alone.
template <typename Float> void CrossCheck(Float value, const TExtended& extended) {
    const Float magnitude = std::fabs(value);
    // Zero, infinities and NaN have no exponent text, and magnitudes in this range may print as
    // plain decimals, which ExpectedExponentText does not model.
    if (!std::isfinite(value) || magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15)) return;
    char buffer[64];
    // Precision 17 counts digits after the point, which makes 18 in all. One byte is held back
    // because to_chars writes no terminator and the string functions need one.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                                      std::chars_format::scientific, 17);
    ASSERT_EQ(result.ec, std::errc{});
    *result.ptr = '\0';
    SCOPED_TRACE(buffer);
    EXPECT_EQ(General(extended), ExpectedExponentText(buffer, std::signbit(value)));
}

// std::to_chars rounds correctly, so its 18 digits check the exact decimal expansion.
TEST(FloatTextTest, RandomDoublesMatchCorrectlyRoundedDigits) {
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values spread the exponents evenly over the whole range,
        // denormals included; CrossCheck drops the NaN and infinity patterns.
        const double value = std::bit_cast<double>(random());
        CrossCheck(value, D(value));
    }
}

TEST(FloatTextTest, RandomExtendedMatchCorrectlyRoundedDigits) {
    // The bytes are laid out by hand below, so the native type must have a 64-bit mantissa, at
    // least ten bytes and little-endian order.
    if (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10 ||
        std::endian::native != std::endian::little)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    std::mt19937_64 random(19);
    for (int i = 0; i < 1000; ++i) {
        // long double is often padded beyond its ten value bytes; zeroing keeps the padding
        // defined when the whole object is copied.
        unsigned char bytes[sizeof(long double)] = {};
        // Forces the integer bit: with a nonzero exponent and that bit clear, the processor treats
        // the encoding as invalid, and there would be no reference to compare with.
        const std::uint64_t mantissa = random() | 0x8000000000000000;
        // Gives 1 to 0x7FFE, leaving out 0, which prints as zero, and 0x7FFF, which marks INF and
        // NAN.
        const auto exponent = static_cast<std::uint16_t>(1 + random() % 0x7FFE);
        const auto sign = static_cast<std::uint16_t>(random() & 0x8000);
        std::memcpy(bytes, &mantissa, 8);
        bytes[8] = static_cast<unsigned char>(exponent | sign);
        bytes[9] = static_cast<unsigned char>((exponent | sign) >> 8);
        long double value;
        std::memcpy(&value, bytes, sizeof value);
        CrossCheck(value, TExtended::FromBytes(bytes));
    }
}

} // namespace
