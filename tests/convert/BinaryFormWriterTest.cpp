/*
 * Compares the bytes that ConvertTextToDfm writes for text forms with bytes spelled out by hand or
 * put together by TFormBuilder. The value table sets one property at a time: the same Caption goes
 * into a text form and into an expected binary one, and Stream cuts both down to the part from the
 * signature on. Separate tests take the resource header with nested objects, the prefix before
 * long class names, and the messages of texts that cannot be converted. The tests share no state;
 * they meet only in the helpers Stream and ToBinary.
 */
#include "ConvertTextToDfm.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::FormWithProperty;
using test::Hex;
using test::TextWithProperty;
using test::TFormBuilder;

// The stream from the signature on: the resource header has a test of its own.
std::string Stream(const std::string& form) {
    // A form without the signature makes find return npos, and substr then throws out_of_range, so
    // such output fails the test instead of comparing as empty.
    return form.substr(form.find("TPF0"));
}

// Does not catch the converter's exceptions: a text that cannot be converted fails the calling
// test, except in FailuresSayWhy, which waits for them.
std::string ToBinary(const std::string& text, unsigned codePage,
                     TStringMode strings = TStringMode::Bytes) {
    return ConvertTextToDfm(text, {codePage, false, strings});
}

struct TValueCase {
    const char* Name;
    unsigned CodePage;
    TStringMode Strings;
    std::string Text;       // after "Caption = "
    std::string ValueBytes; // kind byte and payload
};

// googletest finds this by its name and prints the case's name on a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TValueCase& c, std::ostream* os) {
    *os << c.Name;
}

class TextToBinaryValueTest : public ::testing::TestWithParam<TValueCase> {};

// Both sides carry the same object and property names, so a difference can come only from the
// value or from where it ends.
TEST_P(TextToBinaryValueTest, WritesTheValue) {
    const TValueCase& c = GetParam();
    const std::string binary = ToBinary(TextWithProperty("Caption", c.Text), c.CodePage, c.Strings);
    EXPECT_EQ(Stream(binary), Stream(FormWithProperty("Caption", c.ValueBytes)));
}

constexpr auto Bytes = TStringMode::Bytes;
constexpr auto Unicode = TStringMode::Unicode;
constexpr auto Utf8 = TStringMode::Utf8;

// Numbers are stored low byte first. 128 is one too many for a signed byte and takes kind 03 with
// 80 00; 2147483648 is one past 32 bits and takes kind 13. 15000c is stored as the integer 15000,
// 0x3A98, unscaled. The long string has 64 + 192 = 256 characters, too many for a length byte, so
// a four-byte length follows kind 0C. In Bytes mode #176#161 under 949 is one character, U+AC00;
// as #1488 is outside that code page, the whole string turns into two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Values, TextToBinaryValueTest,
    ::testing::Values(
        // Integers take the smallest kind that holds them.
        TValueCase{"Int8", 1252, Bytes, "-128", Hex("02 80")},
        TValueCase{"Int16", 1252, Bytes, "128", Hex("03 8000")},
        TValueCase{"Int16Min", 1252, Bytes, "-32768", Hex("03 0080")},
        TValueCase{"Int32", 1252, Bytes, "-32769", Hex("04 FF7FFFFF")},
        TValueCase{"Int64", 1252, Bytes, "2147483648", Hex("13 0000008000000000")},
        TValueCase{"Hexadecimal", 1252, Bytes, "$FF", Hex("03 FF00")},
        // Floats by suffix.
        TValueCase{"Extended", 1252, Bytes, "1.500000000000000000",
                   Hex("05 000000000000 00C0 FF3F")},
        TValueCase{"ExtendedTenth", 1252, Bytes, "0.100000000000000000",
                   Hex("05 CDCCCCCCCCCCCCCC FB3F")},
        TValueCase{"ExtendedZero", 1252, Bytes, "0.000000000000000000",
                   Hex("05 0000000000000000 0000")},
        TValueCase{"ExtendedInf", 1252, Bytes, "-INF", Hex("05 0000000000000080 FFFF")},
        TValueCase{"Single", 1252, Bytes, "0.100000001490116s", Hex("0F CDCCCC3D")},
        TValueCase{"SingleSubnormal", 1252, Bytes, "1.40129846432482E-45s", Hex("0F 01000000")},
        TValueCase{"Currency", 1252, Bytes, "15000c", Hex("10 983A000000000000")},
        TValueCase{"Date", 1252, Bytes, "0.5d", Hex("11 000000000000E03F")},
        // Identifiers and the keywords.
        TValueCase{"Ident", 1252, Bytes, "clBtnFace", Hex("07 09") + "clBtnFace"},
        TValueCase{"Keywords", 1252, Bytes, "NULL", Hex("00")},
        TValueCase{"KeywordsInAList", 1252, Bytes, "(False true nil Null)",
                   Hex("01 08 09 0D 07 04") + "Null" + Hex("00")},
        // Strings: 8-bit where the code page holds every character, else UTF-16.
        TValueCase{"Empty", 1252, Bytes, "''", Hex("06 00")},
        TValueCase{"Apostrophe", 1252, Bytes, "'it'#39's'#13#10", Hex("06 06 6974 27 73 0D0A")},
        TValueCase{"DoubledApostrophe", 1252, Bytes, "'it''s'", Hex("06 04 69742773")},
        TValueCase{"BytesModeEscapeIsAByte", 1251, Bytes, "#200#224", Hex("06 02 C8E0")},
        TValueCase{"BytesModeDoubleByte", 949, Bytes, "'a'#44032", Hex("06 03 61 B0A1")},
        TValueCase{"BytesModeTwoEscapesOfOneCharacter", 932, Bytes, "#130#160", Hex("06 02 82A0")},
        TValueCase{"BytesModeCharacterOutsideTheCodePage", 932, Bytes, "#130#160#1488",
                   Hex("12 02000000 4230 D005")},
        TValueCase{"BytesModeByteOutsideTheCodePageKeepsItsValue", 1252, Bytes, "#129#1488",
                   Hex("12 02000000 8100 D005")},
        TValueCase{"BytesModeRunsEscapesAndCharactersInTurn", 949, Bytes, "'a'#176#161'b'#44032",
                   Hex("06 06 61 B0A1 62 B0A1")},
        TValueCase{"BytesModeEscapedBytesThenACharacterOutside", 949, Bytes, "#176#161#1488",
                   Hex("12 02000000 00AC D005")},
        TValueCase{"UnicodeModeEncodes", 1251, Unicode, "#1048#1072", Hex("06 02 C8E0")},
        TValueCase{"UnicodeModeEscapeIsAUnit", 1252, Unicode, "#200#8364", Hex("06 02 C880")},
        TValueCase{"UnicodeModeOutsideTheCodePage", 1252, Unicode, "#1048",
                   Hex("12 01000000 1804")},
        TValueCase{"UnicodeModeC1Control", 1252, Unicode, "#150", Hex("12 01000000 9600")},
        TValueCase{"LoneSurrogate", 1252, Utf8, "#55296'a'", Hex("12 02000000 00D8 6100")},
        TValueCase{"LongString", 1252, Bytes,
                   "\r\n    '" + std::string(64, 'x') + "' +\r\n    '" + std::string(192, 'x') +
                       "'",
                   Hex("0C 00010000") + std::string(256, 'x')},
        // Sets, lists, binary blocks and collections.
        TValueCase{"Set", 1252, Bytes, "[akLeft, akTop]",
                   Hex("0B 06") + "akLeft" + Hex("05") + "akTop" + Hex("00")},
        TValueCase{"EmptySet", 1252, Bytes, "[]", Hex("0B 00")},
        TValueCase{"List", 1252, Bytes, "(\r\n    1\r\n    'x')", Hex("01 02 01 06 01 78 00")},
        TValueCase{"EmptyList", 1252, Bytes, "()", Hex("01 00")},
        TValueCase{"Binary", 1252, Bytes, "{0A0B}", Hex("0A 02000000 0A0B")},
        TValueCase{"EmptyBinary", 1252, Bytes, "{}", Hex("0A 00000000")},
        TValueCase{"Collection", 1252, Bytes,
                   "<\r\n    item\r\n      Tag = 1\r\n    end\r\n    item [300]\r\n"
                   "      Tag = 2\r\n      Hint = 'h'\r\n    end>",
                   Hex("0E 01 03") + "Tag" + Hex("02 01 00 03 2C01 01 03") + "Tag" +
                       Hex("02 02 04") + "Hint" + Hex("06 01 68 00 00")},
        TValueCase{"EmptyCollection", 1252, Bytes, "<>", Hex("0E 00")}));

TEST(TextToBinaryTest, Utf8TextsStringsFollowTheCodePage) {
    // The byte order mark makes the text UTF-8 whatever the code page, which then decides only how
    // strings are stored: 1251 has both letters and gives the bytes C8 E0, while 1252 has neither,
    // so the string becomes UTF-16.
    const std::string text = "\xEF\xBB\xBF" + TextWithProperty("Caption", "'Иа'");
    EXPECT_EQ(Stream(ToBinary(text, 1251)), Stream(FormWithProperty("Caption", Hex("06 02 C8E0"))));
    EXPECT_EQ(Stream(ToBinary(text, 1252)),
              Stream(FormWithProperty("Caption", Hex("12 02000000 1804 3004"))));
}

TEST(TextToBinaryTest, HeadersResourceHeaderAndNesting) {
    const std::string text = "inherited Form1: TForm1 [2]\r\n"
                             "  object Panel1: TPanel\r\n"
                             "  end\r\n"
                             "  inline Frame1: TFrame1\r\n"
                             "    Left = 1\r\n"
                             "  end\r\n"
                             "end\r\n";
    // The flag byte stands before the class name: 0xF3 for inherited together with the position,
    // whose value 2 follows it, and 0xF4 for inline. Panel1 has neither and gets no flag byte.
    // Each object takes two End calls, one after its properties and one after its children, so the
    // form's second comes last, behind both children.
    std::string stream = TFormBuilder()
                             .Raw("TPF0", 4)
                             .Byte(0xF3)
                             .Int8(2)
                             .Object("TForm1", "Form1")
                             .End()
                             .Object("TPanel", "Panel1")
                             .End()
                             .End()
                             .Byte(0xF4)
                             .Object("TFrame1", "Frame1")
                             .Prop("Left")
                             .Int8(1)
                             .End()
                             .End()
                             .End();
    // The resource is named after the form's class in capitals, TForm1 becoming TFORM1.
    std::string header = Hex("FF 0A 00") + "TFORM1" + Hex("00 3010");
    // The size counts the stream from TPF0 on, without this header, in four bytes with the lowest
    // first: 0x0123 would give 23 01 00 00.
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>(stream.size() >> (8 * i) & 0xFF);
    EXPECT_EQ(ToBinary(text, 1252), header + stream);
}

// A class name's length byte from 240 on would read as the prefix of filer flags.
TEST(TextToBinaryTest, LongClassNamesGetAPrefix) {
    // 239 is the last length without a prefix, 240 the first with one, and 255 the most a length
    // byte can hold.
    for (const std::size_t length : {239u, 240u, 255u}) {
        const std::string name = "T" + std::string(length - 1, 'x');
        const std::string binary =
            ToBinary("object X: " + name + "\r\n  object " + name + "\r\n  end\r\nend\r\n", 1252);
        const std::string object = TFormBuilder().Name(name).Name("X");
        const std::string child = TFormBuilder().Name(name).Name("");
        const std::string prefix = length >= 240 ? Hex("F0") : "";
        // The prefix is F0, with no flag set, and the nested object needs its own. After the outer
        // names one zero ends the properties; of the last three, two end the child's properties
        // and children and the third ends the outer object's children.
        EXPECT_EQ(Stream(binary),
                  "TPF0" + prefix + object + Hex("00") + prefix + child + Hex("00 00 00"))
            << length;
    }
}

// 1E5000 is beyond even the extended type, a currency value has no infinity, a name of 256
// characters does not fit its length byte, and a missing value must be reported with its place in
// the text.
TEST(TextToBinaryTest, FailuresSayWhy) {
    const struct {
        std::string Text;
        const char* Message;
    } cases[] = {
        {TextWithProperty("Caption", "1E5000"), "out of range"},
        {TextWithProperty("Caption", "INFc"), "currency"},
        {TextWithProperty(std::string(256, 'P'), "1"), "longer than 255 bytes"},
        {"object Form1: TForm1\r\n  Left = \r\nend\r\n", "column"},
    };
    for (const auto& c : cases) {
        try {
            ToBinary(c.Text, 1252);
            // Reached only if the conversion succeeds. ADD_FAILURE does not leave the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << c.Text;
        } catch (const Exception& e) {
            // Only a telling fragment is looked for, so the rest of a message can be reworded
            // freely.
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
    }
}

} // namespace
} // namespace vesk
