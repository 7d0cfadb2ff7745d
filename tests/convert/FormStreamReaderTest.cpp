/*
 * Checks the two steps that come before a form's contents are read. SkipResourceHeader must leave
 * the stream right at the signature behind either of two resource framings, and must refuse a
 * stream without a complete, fitting header. CheckSignature then reads the signature itself. Both
 * refuse with the same message but with different exception types, so the tests catch each type by
 * name.
 */
#include "FormStreamReader.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::Hex;

// An empty 32-byte entry comes first, then the real header: two sizes and the type at 4 bytes
// each, then filler. Hence headerSize must be at least 12, and 32 puts the signature at 32 + 32 =
// 64.
std::string FormB(std::int32_t headerSize, const std::string& type) {
    std::string b = Hex("00000000 20000000 FFFF0000 FFFF0000") + std::string(16, '\0');
    b += Hex("40000000"); // data size, not examined
    test::TFormBuilder sizes;
    sizes.Int32(headerSize);
    b += sizes.Bytes() + type;
    b += std::string(static_cast<std::size_t>(headerSize) - 12, 'n'); // name, version, flags...
    return b + "TPF0" + std::string(40, '\0');
}

struct THeaderCase {
    const char* Name;
    std::string Bytes;
    std::int64_t SignatureAt; // -1: refused
};

// Cases print as their names in test listings.
void PrintTo(const THeaderCase& c, std::ostream* os) {
    *os << c.Name;
}

class SkipResourceHeaderTest : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(SkipResourceHeaderTest, StopsAtTheSignatureOrRefuses) {
    TMemoryStream stream(GetParam().Bytes);
    if (GetParam().SignatureAt < 0) {
        try {
            SkipResourceHeader(stream);
            FAIL() << "header accepted";
        } catch (const EInvalidImage& e) {
            EXPECT_EQ(e.Message(), "Invalid stream format");
        }
        return;
    }
    SkipResourceHeader(stream);
    EXPECT_EQ(stream.Position(), GetParam().SignatureAt);
}

// The short framing takes 3 bytes, the name with its closing zero, 2 bytes of flags and 4 of size:
// TFORM1 gives 3 + 7 + 2 + 4 = 16. A bare signature is refused, as the header is not optional
// here.
INSTANTIATE_TEST_SUITE_P(
    Framing, SkipResourceHeaderTest,
    ::testing::Values(
        THeaderCase{"FormAEmptyName", Hex("FF0A00 00 3010 00000000") + "TPF0", 10},
        THeaderCase{"FormANamed", Hex("FF0A00") + "TFORM1" + Hex("00 3010 41000000") + "TPF0", 16},
        THeaderCase{"FormALongestName",
                    Hex("FF0A00") + std::string(252, 'A') + Hex("00 3010 00000000") + "TPF0", 262},
        THeaderCase{"FormB", FormB(32, Hex("FFFF0A00")), 64},
        THeaderCase{"FormBNotRcdata", FormB(32, Hex("FFFF0B00")), -1},
        THeaderCase{"FormBEntryOnly",
                    Hex("00000000 20000000 FFFF0000 FFFF0000") + std::string(16, '\0'), -1},
        THeaderCase{"BareSignature", "TPF0" + std::string(20, '\0'), -1},
        THeaderCase{"Empty", "", -1}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(FormStreamReaderTest, SignatureIsChecked) {
    TMemoryStream good(std::string("TPF0"));
    EXPECT_NO_THROW(TFormStreamReader(good).CheckSignature());
    TMemoryStream bad(std::string("TPF1"));
    try {
        TFormStreamReader(bad).CheckSignature();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid stream format");
    }
}

} // namespace
} // namespace vesk
