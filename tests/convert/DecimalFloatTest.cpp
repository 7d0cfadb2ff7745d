// Float literals rounded to the binary form's types: correctly at every length, ties to even,
// at the edges of each range; checked against the platform's own correctly rounding readers.
#include "DecimalFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace vesk {
namespace {

using T = TFloatType;

struct TRoundCase {
    const char* Literal;
    TFloatType Type;
    std::optional<TStoredFloat> Stored;
};

void PrintTo(const TRoundCase& c, std::ostream* os) {
    *os << c.Literal;
}

class RoundDecimalTest : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(RoundDecimalTest, GivesTheNearestValueOfTheType) {
    const auto stored = RoundDecimal(GetParam().Literal, GetParam().Type);
    ASSERT_EQ(stored.has_value(), GetParam().Stored.has_value());
    if (!stored) return;
    EXPECT_EQ(stored->Bits, GetParam().Stored->Bits) << std::hex << stored->Bits;
    EXPECT_EQ(stored->SignExponent, GetParam().Stored->SignExponent);
}

constexpr TStoredFloat X(std::uint64_t significand, std::uint16_t signExponent) {
    return {significand, signExponent};
}
constexpr TStoredFloat B(std::uint64_t bits) {
    return {bits, 0};
}

// Expected values were worked out with exact decimal arithmetic, not with this code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundDecimalTest,
    ::testing::Values(
        // More digits than the text form writes, and the exponent spellings of other writers.
        TRoundCase{"0.123456789012345678", T::Extended, X(0xFCD6E9BA37B2F85D, 0x3FFB)},
        TRoundCase{"0.1234567890123457", T::Extended, X(0xFCD6E9BA37B3050C, 0x3FFB)},
        TRoundCase{"0.72184296778745582479", T::Extended, X(0xB8CAB3637EA4F000, 0x3FFE)},
        TRoundCase{"7.21842967787455824791E-0001", T::Extended, X(0xB8CAB3637EA4F000, 0x3FFE)},
        TRoundCase{"72184296778745582479e-20", T::Extended, X(0xB8CAB3637EA4F000, 0x3FFE)},
        // 1 + 2^-64 lies halfway between 1 and the next extended value: to even. A digit more
        // beyond its 65 digits decides for the upper one; 1 + 3 * 2^-64 ties to the even upper.
        TRoundCase{"1.0000000000000000000542101086242752217003726400434970855712890625",
                   T::Extended, X(0x8000000000000000, 0x3FFF)},
        TRoundCase{"1.00000000000000000005421010862427522170037264004349708557128906251",
                   T::Extended, X(0x8000000000000001, 0x3FFF)},
        TRoundCase{"1.0000000000000000001626303258728256651011179201304912567138671875",
                   T::Extended, X(0x8000000000000002, 0x3FFF)},
        // Range edges: denormals, zero below half the least one, overflow, signed zero.
        TRoundCase{"3.6451995318824746025E-4951", T::Extended, X(1, 0)},
        TRoundCase{"1.8225997659412374E-4951", T::Extended, X(1, 0)},
        TRoundCase{"1.8225997659412373E-4951", T::Extended, X(0, 0)},
        TRoundCase{"1E-99999", T::Extended, X(0, 0)},
        TRoundCase{"1.18973149535723176502E+4932", T::Extended, X(0xFFFFFFFFFFFFFFFF, 0x7FFE)},
        TRoundCase{"1.18973149535723176509E+4932", T::Extended, std::nullopt},
        TRoundCase{"-0.0", T::Extended, X(0, 0x8000)},
        TRoundCase{"-INF", T::Extended, X(0x8000000000000000, 0xFFFF)},
        TRoundCase{"NAN", T::Extended, X(0xC000000000000000, 0x7FFF)},
        TRoundCase{"0.30000000000000004", T::Double, B(0x3FD3333333333334)},
        TRoundCase{"0.30000000000000001", T::Double, B(0x3FD3333333333333)},
        TRoundCase{"1.7976931348623158E+308", T::Double, B(0x7FEFFFFFFFFFFFFF)},
        TRoundCase{"1.7976931348623159E+308", T::Double, std::nullopt},
        TRoundCase{"4.9406564584124654E-324", T::Double, B(1)},
        TRoundCase{"2.4703282292062328E-324", T::Double, B(1)},
        TRoundCase{"-2.4703282292062327E-324", T::Double, B(0x8000000000000000)},
        TRoundCase{"INF", T::Double, B(0x7FF0000000000000)},
        TRoundCase{"0.100000001490116", T::Single, B(0x3DCCCCCD)},
        TRoundCase{"1.40129846432482E-45", T::Single, B(1)},
        TRoundCase{"3.4028235677973366E+38", T::Single, B(0x7F7FFFFF)},
        TRoundCase{"3.4028236E+38", T::Single, std::nullopt},
        // Currency: the stored integer, ties to even, within 64 bits.
        TRoundCase{"15000", T::Currency, B(15000)}, TRoundCase{"1.5E4", T::Currency, B(15000)},
        TRoundCase{"2.5", T::Currency, B(2)}, TRoundCase{"3.5", T::Currency, B(4)},
        TRoundCase{"-2.5", T::Currency, B(0xFFFFFFFFFFFFFFFE)},
        TRoundCase{"9223372036854775807", T::Currency, B(0x7FFFFFFFFFFFFFFF)},
        TRoundCase{"9223372036854775807.5", T::Currency, std::nullopt},
        TRoundCase{"-9223372036854775808.5", T::Currency, B(0x8000000000000000)},
        TRoundCase{"INF", T::Currency, std::nullopt}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

// A decimal text of the value with `digits` significant digits, correctly rounded.
template <class Float> std::string Scientific(Float value, int digits) {
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, digits - 1);
    return std::string(buffer, result.ptr);
}

template <class Float> std::uint64_t Bits(Float value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// The platform's readers round correctly too; both must agree on texts of every length, from
// too short to far beyond the type's digits, and on texts just beside halfway points.
TEST(RoundDecimalTest, AgreesWithThePlatformOnDoublesAndSingles) {
    std::mt19937_64 random(1712);
    for (int i = 0; i < 1000; ++i) {
        const double value = std::bit_cast<double>(random());
        const float single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value) || !std::isfinite(single)) continue;
        for (const int digits : {1, 9, 15, 16, 17, 18, 19, 21, 25, 40, 60}) {
            std::vector<std::string> texts = {Scientific(value, digits),
                                              Scientific(single, digits)};
            // Halfway between two doubles, exactly or nearly, in extended arithmetic.
            const long double half =
                (static_cast<long double>(value) + std::nextafter(value, 0.0)) / 2;
            texts.push_back(Scientific(half, digits));
            for (const std::string& text : texts) {
                double d = 0;
                float f = 0;
                if (std::from_chars(text.data(), text.data() + text.size(), d).ec == std::errc()) {
                    EXPECT_EQ(RoundDecimal(text, T::Double).value_or(TStoredFloat{}).Bits, Bits(d))
                        << text;
                }
                if (std::from_chars(text.data(), text.data() + text.size(), f).ec == std::errc()) {
                    EXPECT_EQ(RoundDecimal(text, T::Single).value_or(TStoredFloat{}).Bits, Bits(f))
                        << text;
                }
            }
        }
    }
}

TEST(RoundDecimalTest, AgreesWithThePlatformOnExtendedValues) {
#ifdef __MINGW32__
    GTEST_SKIP() << "MinGW reads a long double at double precision";
#endif
    if (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    std::mt19937_64 random(2005);
    for (int i = 0; i < 900; ++i) {
        unsigned char bytes[sizeof(long double)] = {};
        const std::uint64_t mantissa = random() | 0x8000000000000000;
        // Every exponent now and then, mostly those of real forms and the denormal edge.
        const std::uint16_t exponent =
            i % 9 == 0   ? static_cast<std::uint16_t>(1 + random() % 0x7FFE)
            : i % 9 != 1 ? static_cast<std::uint16_t>(16383 - 70 + random() % 140)
                         : static_cast<std::uint16_t>(1 + random() % 80);
        std::memcpy(bytes, &mantissa, 8);
        bytes[8] = static_cast<unsigned char>(exponent);
        bytes[9] = static_cast<unsigned char>(exponent >> 8);
        long double value;
        std::memcpy(&value, bytes, sizeof value);
        for (const int digits : {16, 18, 19, 20, 21, 22, 30}) {
            const std::string text = Scientific(value, digits);
            long double expected = 0;
            if (std::from_chars(text.data(), text.data() + text.size(), expected).ec != std::errc())
                continue;
            unsigned char want[sizeof(long double)] = {};
            std::memcpy(want, &expected, sizeof expected);
            std::uint64_t significand;
            std::memcpy(&significand, want, 8);
            const auto stored = RoundDecimal(text, T::Extended);
            ASSERT_TRUE(stored) << text;
            EXPECT_EQ(stored->Bits, significand) << text;
            EXPECT_EQ(stored->SignExponent, want[8] | want[9] << 8) << text;
        }
    }
}

// Twelve thousand digits and more: the digits past any halfway point only tell the side.
TEST(RoundDecimalTest, VeryLongLiteralsRoundByTheirLeadingDigits) {
    const std::string tie = "1.0000000000000000000542101086242752217003726400434970855712890625";
    EXPECT_EQ(RoundDecimal(tie + std::string(20000, '0'), T::Extended)->Bits, 0x8000000000000000u);
    EXPECT_EQ(RoundDecimal(tie + std::string(20000, '0') + "1", T::Extended)->Bits,
              0x8000000000000001u);
    EXPECT_EQ(RoundDecimal("0." + std::string(30000, '3') + "E1", T::Double)->Bits, Bits(10.0 / 3));
}

} // namespace
} // namespace vesk
