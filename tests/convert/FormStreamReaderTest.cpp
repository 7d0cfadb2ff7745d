/*
 * Feeds hand-written bytes to the low-level form reader and checks what it returns, consumes and
 * throws. The first part covers SkipResourceHeader, which must leave the stream at the signature
 * or refuse the header. The rest goes through ReaderTest, whose Over method puts a fresh reader
 * with code page 1252 on each byte string. Kind bytes come first in the values, and lengths and
 * numbers are little-endian.
 */
#include "FormStreamReader.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vesk {
namespace {

using test::Hex;

// Builds a 32-byte empty entry followed by the real header, whose size counts from the data size
// field. That field, the header size and the four type bytes take 12 bytes, and filler makes up
// the rest. With 32 the signature is at 32 + 32 = 64. A headerSize below 12 would wrap the
// unsigned subtraction.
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

// A refusal must be an EInvalidImage with this message; another exception type escapes the handler
// and fails the test.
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

// In the short form the signature follows 3 bytes, the name, its zero byte, 2 flag bytes and a
// 4-byte size. That is 10 bytes plus the name: 16 for TFORM1 and 262 for 252 letters. A signature
// without a header is refused.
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
    [](const auto& info) { return std::string(info.param.Name); });

class ReaderTest : public ::testing::Test {
protected:
    // Replaces both stream and reader, so a reference from an earlier call is no longer valid.
    TFormStreamReader& Over(const std::string& bytes) {
        FStream = std::make_unique<TMemoryStream>(bytes);
        FReader = std::make_unique<TFormStreamReader>(*FStream, TCodePage::Get(1252));
        return *FReader;
    }
    std::unique_ptr<TMemoryStream> FStream;
    // Declared after the stream so that it is destroyed before the stream it was built on.
    std::unique_ptr<TFormStreamReader> FReader;
};

// A high half of F marks a prefix and the low half holds the flags. F3 sets both, and the position
// follows as the integer value 02 05. F0 is consumed although it sets none, while 06 is already
// the class name's length and must stay unread.
TEST_F(ReaderTest, ObjectPrefix) {
    TObjectPrefix p = Over(Hex("F3 02 05 06")).ReadObjectPrefix();
    EXPECT_EQ(p.Flags, ffInherited | ffChildPos);
    EXPECT_EQ(p.ChildPos, 5);
    p = Over(Hex("F0 06")).ReadObjectPrefix();
    EXPECT_EQ(p.Flags, 0);
    EXPECT_EQ(p.ChildPos, 0);
    EXPECT_EQ(FReader->PeekKind(), 6); // the class name's length comes next
    p = Over(Hex("06")).ReadObjectPrefix();
    EXPECT_EQ(p.Flags, 0);
    EXPECT_EQ(FReader->TakeKind(), 6); // nothing consumed without a prefix
}

TEST_F(ReaderTest, IntegersAreSignExtended) {
    EXPECT_EQ(Over(Hex("02 FF")).ReadIntValue(), -1);
    EXPECT_EQ(Over(Hex("03 FF FF")).ReadIntValue(), -1);
    EXPECT_EQ(Over(Hex("03 E8 03")).ReadIntValue(), 1000);
    EXPECT_EQ(Over(Hex("04 00 00 00 80")).ReadIntValue(), INT32_MIN);
    EXPECT_EQ(Over(Hex("13 FF FF FF FF FF FF FF 7F")).ReadInt64Value(), INT64_MAX);
    // Integer kinds must match exactly: 82 is not taken as 02 with its high bit set, unlike the
    // identifier kinds.
    EXPECT_THROW(Over(Hex("82 05")).ReadIntValue(), EReadError);
}

// Malformed UTF-8 gives an empty string, neither an exception nor the valid part. In C3 28 the
// second byte is no continuation byte.
TEST_F(ReaderTest, NamesAndUtf8StringsDecodeStrictly) {
    EXPECT_EQ(Over(Hex("05") + "Form1").ReadName(), u"Form1");
    EXPECT_EQ(Over(Hex("02 C3 A4")).ReadName(), u"\u00E4");
    EXPECT_EQ(Over(Hex("02 C3 28")).ReadName(), u"");
    EXPECT_EQ(Over(Hex("02 C0 80")).ReadName(), u""); // overlong form
    EXPECT_EQ(Over(Hex("14 02000000 C3 A4")).ReadTextValue(), u"\u00E4");
    EXPECT_EQ(Over(Hex("14 02000000 FF FE")).ReadTextValue(), u"");
    // Identifiers are repaired instead.
    EXPECT_EQ(Over(Hex("07 03 61 FF 62")).ReadIdentValue(), u"a\uFFFDb");
}

// Byte strings go through code page 1252, where 80 is the euro sign. The UTF-16 kind counts units,
// not bytes: two units, D83D and DE00, form one emoji. A lone surrogate is kept as it is, and an
// identifier is refused as text.
TEST_F(ReaderTest, TextValuesOfEveryKind) {
    EXPECT_EQ(Over(Hex("06 02 E9 41")).ReadTextValue(), u"\u00E9A");
    EXPECT_EQ(Over(Hex("0C 01000000 80")).ReadTextValue(), u"\u20AC");
    EXPECT_EQ(Over(Hex("12 02000000 3DD8 00DE")).ReadTextValue(), u"\U0001F600");
    EXPECT_EQ(Over(Hex("12 01000000 00DC")).ReadTextValue(), std::u16string(1, u'\xDC00'));
    EXPECT_THROW(Over(Hex("07 01 41")).ReadTextValue(), EReadError);
}

// The high bit is dropped before the kind is judged: 88 becomes 08, False, and 8D becomes 0D, nil.
TEST_F(ReaderTest, IdentifierKindsJudgedByLowSevenBits) {
    EXPECT_EQ(Over(Hex("00")).ReadIdentValue(), u"Null");
    EXPECT_EQ(Over(Hex("88")).ReadIdentValue(), u"False");
    EXPECT_EQ(Over(Hex("09")).ReadIdentValue(), u"True");
    EXPECT_EQ(Over(Hex("8D")).ReadIdentValue(), u"nil");
    EXPECT_EQ(Over(Hex("87 02 4F 4B")).ReadIdentValue(), u"OK");
    EXPECT_THROW(Over(Hex("06 00")).ReadIdentValue(), EReadError);
}

// Wherever the data ends, the caller must see the same EReadError. The length 7FFFFFFF must not
// surface as an allocation failure, and skipping must notice the end just as reading does. The
// last case is a list that lacks its closing zero.
TEST_F(ReaderTest, ShortStreamsFailWithReadError) {
    using TRead = std::function<void(TFormStreamReader&)>;
    const TRead readInt = [](TFormStreamReader& r) { r.ReadIntValue(); };
    const TRead readText = [](TFormStreamReader& r) { r.ReadTextValue(); };
    const TRead skip = [](TFormStreamReader& r) { r.SkipValue(); };
    const std::pair<std::string, TRead> cases[] = {
        {Hex(""), readInt},
        {Hex("03 FF"), readInt},
        {Hex("06 05 41 42"), readText},
        {Hex("0C FF FF FF 7F 41"), readText}, // a length far beyond the stream
        {Hex("05 00 00 00"), [](TFormStreamReader& r) { r.ReadFloatValue(); }},
        {Hex("0A FF FF FF 7F 00"), skip},
        {Hex("01 02 05"), skip},
    };
    for (const auto& [bytes, read] : cases) {
        try {
            read(Over(bytes));
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
    }
}

TEST_F(ReaderTest, ExpectKindSkipsTheWrongValueBeforeItFails) {
    // The wrong value is skipped whole: the byte after it comes next.
    TFormStreamReader& reader = Over(Hex("06 02 41 42 09"));
    try {
        reader.ExpectKind(1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid property value");
    }
    // Kind, length and two characters were skipped, four bytes in all, which leaves 09.
    EXPECT_EQ(reader.TakeKind(), 9);
    // When the stream ends inside that value the error is the read error.
    try {
        Over(Hex("06 05 41")).ExpectKind(1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

// The message equals the one for a refused resource header, but the type here is EReadError, so
// callers can tell the two apart only by type.
TEST_F(ReaderTest, SignatureIsChecked) {
    EXPECT_NO_THROW(Over("TPF0").CheckSignature());
    try {
        Over("TPF1").CheckSignature();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid stream format");
    }
}

} // namespace
} // namespace vesk
