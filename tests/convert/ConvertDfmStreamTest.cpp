/*
 * Converts small binary forms built in memory and compares the resulting text byte for byte, line
 * breaks and indentation included. Most inputs are a fixed form with one property whose value
 * bytes are spliced in, so a case needs only those bytes and the text after the equals sign. Each
 * value case runs twice, once against the expected text and once by reading that text back and
 * comparing values. The failure cases call the stream conversion directly, because they also have
 * to look at what is left in the output.
 */
#include "ConvertDfmToText.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::ConvertBytes;
using test::FormWithProperty;
using test::Hex;
using test::TextWithProperty;
using test::TFormBuilder;

// The size field 41 00 00 00 is 65, the number of bytes from the signature TPF0 to the end.
// Integers are little-endian, so E8 03 is 0x03E8, or 1000. The zero after the caption ends the
// form's properties; the three at the end close the button's properties, the button's children and
// the form's children. The apostrophe is written as #39 between two quoted parts.
TEST(ConvertDfmStreamTest, WorkedExample) {
    const std::string input =
        Hex("FF 0A 00 54 46 4F 52 4D 31 00 30 10 41 00 00 00"
            "54 50 46 30 06 54 46 6F 72 6D 31 05 46 6F 72 6D 31 04 4C 65 66 74 02 0A"
            "07 43 61 70 74 69 6F 6E 06 04 69 74 27 73 00"
            "07 54 42 75 74 74 6F 6E 07 42 75 74 74 6F 6E 31 03 54 61 67 03 E8 03 00 00 00");
    EXPECT_EQ(ConvertBytes(input, 1252), "object Form1: TForm1\r\n"
                                         "  Left = 10\r\n"
                                         "  Caption = 'it'#39's'\r\n"
                                         "  object Button1: TButton\r\n"
                                         "    Tag = 1000\r\n"
                                         "  end\r\n"
                                         "end\r\n");
}

// Text has to include the line breaks and indentation of a value that spans several lines, as it
// is compared exactly.
struct TValueCase {
    const char* Name;
    unsigned CodePage;
    std::string ValueBytes; // kind byte and payload
    std::string Text;       // what follows "Caption = "
};

// Cases print as their names in test listings.
void PrintTo(const TValueCase& c, std::ostream* os) {
    *os << c.Name;
}

class ValueTest : public ::testing::TestWithParam<TValueCase> {};

// The value always belongs to the property Caption of the same small form, so a mismatch can come
// only from the value or its layout.
TEST_P(ValueTest, WritesTheValue) {
    const TValueCase& c = GetParam();
    EXPECT_EQ(ConvertBytes(FormWithProperty("Caption", c.ValueBytes), c.CodePage),
              TextWithProperty("Caption", c.Text));
}

// What the writer wrote reads back as the values the binary stream holds.
TEST_P(ValueTest, ReadsBackAsTheSameValues) {
    const TValueCase& c = GetParam();
    const std::string binary = FormWithProperty("Caption", c.ValueBytes);
    // An empty string from Difference means equality. Both sides use the case's code page, because
    // the bytes of a string have no fixed meaning without it. This catches a text that looks as
    // expected but would be read as another value.
    EXPECT_EQ(test::Difference(test::BinaryValues(binary, c.CodePage),
                               test::TextValues(ConvertBytes(binary, c.CodePage), c.CodePage)),
              "");
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Count is in bytes, giving two digits each: 00, 10, 20 up to F0, then 00 again. The right operand
// is a std::string so that the plus joins text; with a bare literal it would be pointer
// arithmetic.
std::string HexDigits(int count) {
    std::string hex;
    for (int i = 0; i < count; ++i)
        hex += "0123456789ABCDEF"[i % 16] + std::string("0");
    return hex;
}

// The bytes must match HexDigits for the same count: byte 3 is 0x30 here and "30" there. The cases
// use 31, 32 and 33 bytes because a block below 32 bytes stays on the property's line, while from
// 32 on it starts a new line and takes 32 bytes on each.
std::string BinaryBytes(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((i % 16) << 4);
    return bytes;
}

// A string of 64 characters stays on one line and the 65th starts a second part joined by a plus.
// The limit counts decoded characters, neither bytes nor written digits: 64 times #1 fills one
// line, and 63 letters with one double-byte character, 65 bytes in all, do too.
const std::string A64(64, 'a');

// The high bit of the kind byte is ignored for null, true and lists, so 80, 89 and 81 read like
// 00, 09 and 01. In code page 1252 the byte 80 is written as #128, not as the euro sign's 8364,
// which only the UTF-8 string yields. A lead byte without a partner is written by its own number.
// Currency shows the stored integer: 98 3A is 0x3A98, or 15000. A negative block size gives an
// empty block.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    ::testing::Values(
        TValueCase{"Int8", 1252, Hex("02 F6"), "-10"},
        TValueCase{"Int32Min", 1252, Hex("04 00000080"), "-2147483648"},
        TValueCase{"Int64", 1252, Hex("13 FBFFFFFFFFFFFFFF"), "-5"},
        TValueCase{"Identifiers", 1252, Hex("07 0C") + "Button1Click", "Button1Click"},
        TValueCase{"Null", 1252, Hex("00"), "Null"},
        TValueCase{"HighBitNull", 1252, Hex("80"), "Null"},
        TValueCase{"FalseTrueNil", 1252, Hex("01 08 89 0D 00"),
                   "(\r\n    False\r\n    True\r\n    nil)"},
        TValueCase{"HighBitList", 1252, Hex("81 02 01 00"), "(\r\n    1)"},
        TValueCase{"EmptyList", 1252, Hex("01 00"), "()"},
        TValueCase{"EmptyString", 1252, Hex("06 00"), "''"},
        TValueCase{"Apostrophe", 1252, Hex("06 04") + "it's", "'it'#39's'"},
        TValueCase{"CrLfAnd127", 1252, Hex("06 05 41 0D 0A 42 7F"), "'A'#13#10'B\x7F'"},
        TValueCase{"HighBytes1252", 1252, Hex("06 03 E9 80 41"), "#233#128'A'"},
        TValueCase{"HighBytesAreNotLeadBytes949", 949, Hex("06 02 80 41"), "#128'A'"},
        TValueCase{"DoubleByte949", 949, Hex("06 05 B0 A1 41 B0 A2"), "#44032'A'#44033"},
        TValueCase{"DoubleByte932", 932, Hex("06 03 82 A0 41"), "#12354'A'"},
        TValueCase{"LoneLeadByteAtEnd949", 949, Hex("06 02 41 B0"), "'A'#176"},
        TValueCase{"LString", 1252, Hex("0C 03000000") + "abc", "'abc'"},
        TValueCase{"WideSurrogates", 1252, Hex("12 03000000 4100 3DD8 00DE"), "'A'#55357#56832"},
        TValueCase{"Utf8String", 1252, Hex("14 06000000 41 C3A9 E282AC"), "'A'#233#8364"},
        TValueCase{"Utf8StringIllFormed", 1252, Hex("14 02000000 C3 41"), "''"},
        TValueCase{"Plain64", 1252, Hex("06 40") + A64, "'" + A64 + "'"},
        TValueCase{"Plain65", 1252, Hex("06 41") + A64 + "a", "\r\n    '" + A64 + "' +\r\n    'a'"},
        TValueCase{"Special64", 1252, Hex("06 40") + std::string(64, '\x01'), Repeat("#1", 64)},
        TValueCase{"Special65", 1252, Hex("06 41") + std::string(65, '\x01'),
                   "\r\n    " + Repeat("#1", 64) + " +\r\n    #1"},
        TValueCase{"DoubleByteAtUnit64", 949,
                   Hex("06 42") + std::string(63, 'a') + Hex("B0A1") + "b",
                   "\r\n    '" + std::string(63, 'a') + "'#44032 +\r\n    'b'"},
        TValueCase{"LongStringInList", 1252, Hex("01 06 41") + A64 + "a" + Hex("00"),
                   "(\r\n    \r\n      '" + A64 + "' +\r\n      'a')"},
        TValueCase{"Binary0", 1252, Hex("0A 00000000"), "{}"},
        TValueCase{"BinaryNegative", 1252, Hex("0A FFFFFFFF"), "{}"},
        TValueCase{"Binary31", 1252, Hex("0A 1F000000") + BinaryBytes(31),
                   "{" + HexDigits(31) + "}"},
        TValueCase{"Binary32", 1252, Hex("0A 20000000") + BinaryBytes(32),
                   "{\r\n    " + HexDigits(32) + "}"},
        TValueCase{"Binary33", 1252, Hex("0A 21000000") + BinaryBytes(33),
                   "{\r\n    " + HexDigits(32) + "\r\n    " + HexDigits(1) + "}"},
        TValueCase{"Set", 1252, Hex("0B 06") + "fsBold" + Hex("08") + "fsItalic" + Hex("00"),
                   "[fsBold, fsItalic]"},
        TValueCase{"EmptySet", 1252, Hex("0B 00"), "[]"},
        TValueCase{"SetMemberInCodePage", 1252, Hex("0B 04 61 C3 84 62 00"),
                   "[a\xC4"
                   "b]"},
        TValueCase{"Collection", 1252,
                   Hex("0E 01 07") + "Caption" + Hex("06 01 41 00 02 05 01 05") + "Width" +
                       Hex("02 07 00 00"),
                   "<\r\n    item\r\n      Caption = 'A'\r\n    end\r\n    item [5]\r\n"
                   "      Width = 7\r\n    end>"},
        TValueCase{"EmptyCollection", 1252, Hex("0E 00"), "<>"},
        TValueCase{"Double", 1252, Hex("15 000000000000F83F"), "1.500000000000000000"},
        TValueCase{"Extended", 1252, Hex("05 0000000000000080FF3F"), "1.000000000000000000"},
        TValueCase{"Single", 1252, Hex("0F 0000003F"), "0.5s"},
        TValueCase{"Currency", 1252, Hex("10 983A000000000000"), "15000c"},
        TValueCase{"Date", 1252, Hex("11 0000000000000000"), "0d"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Prefix holds the raw bytes in front of the class name, namely the flag byte and, where the flags
// ask for it, a position value.
struct THeaderCase {
    const char* Name;
    std::string Prefix;
    std::string ObjectName;
    std::string FirstLine;
};

// Cases print as their names in test listings.
void PrintTo(const THeaderCase& c, std::ostream* os) {
    *os << c.Name;
}

class HeaderTest : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(HeaderTest, WritesKeywordNameAndPosition) {
    // The object has no properties and no children, so the text is just its first line and "end".
    const std::string input = TFormBuilder::WithHeader()
                                  .Raw(GetParam().Prefix)
                                  .Object("TForm1", GetParam().ObjectName)
                                  .End()
                                  .End();
    EXPECT_EQ(ConvertBytes(input, 1252), GetParam().FirstLine + "\r\nend\r\n");
}

// The low bits of the flag byte choose the form of the line: 1 for inherited, 2 for a position
// that follows as an integer, 4 for inline. F5 sets both 1 and 4, and inherited wins. The position
// 03 FF FF is a 16-bit integer of -1. Bit 8 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(THeaderCase{"Plain", "", "Form1", "object Form1: TForm1"},
                      THeaderCase{"Unnamed", "", "", "object TForm1"},
                      THeaderCase{"Inherited", Hex("F1"), "Form1", "inherited Form1: TForm1"},
                      THeaderCase{"Inline", Hex("F4"), "Form1", "inline Form1: TForm1"},
                      THeaderCase{"InheritedWins", Hex("F5"), "Form1", "inherited Form1: TForm1"},
                      THeaderCase{"ChildPos", Hex("F2 03 FFFF"), "Form1",
                                  "object Form1: TForm1 [-1]"},
                      THeaderCase{"MeaninglessFlag", Hex("F8"), "Form1", "object Form1: TForm1"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Reading stops at the zero that closes the root's child list, so whatever follows is left alone.
// An object without a name is written with its class only, and without the colon.
TEST(ConvertDfmStreamTest, NestedObjectsIndentAndTrailingBytesAreIgnored) {
    const std::string input = TFormBuilder::WithHeader()
                                  .Object("TForm1", "Form1")
                                  .End()
                                  .Object("TPanel", "Panel1")
                                  .End()
                                  .Object("TButton", "")
                                  .Prop("Tag")
                                  .Int8(1)
                                  .End()
                                  .End()
                                  .End()
                                  .End()
                                  .Raw("trailing garbage");
    EXPECT_EQ(ConvertBytes(input, 1252), "object Form1: TForm1\r\n"
                                         "  object Panel1: TPanel\r\n"
                                         "    object TButton\r\n"
                                         "      Tag = 1\r\n"
                                         "    end\r\n"
                                         "  end\r\n"
                                         "end\r\n");
}

// Some literals are split after an escape such as \x9F because the letter e that follows is itself
// a hexadecimal digit and would be taken into the escape.
TEST(ConvertDfmStreamTest, ByteOrderMarkOnlyForNonAsciiNamesAndIdentifiers) {
    const std::string bom = "\xEF\xBB\xBF";
    // Property name, class name and identifier value need UTF-8.
    EXPECT_EQ(ConvertBytes(FormWithProperty("Gr\xC3\xB6\xC3\x9F"
                                            "e",
                                            Hex("02 01")),
                           1252),
              bom + TextWithProperty("Gr\xC3\xB6\xC3\x9F"
                                     "e",
                                     "1"));
    EXPECT_EQ(ConvertBytes(FormWithProperty("Color", Hex("07 03") + "c\xC3\xA4"), 1252),
              bom + TextWithProperty("Color", "c\xC3\xA4"));
    // The form has neither properties nor children, so the class name is the only text here that
    // can call for the mark.
    const std::string cls = TFormBuilder::WithHeader().Object("TF\xC3\xA4", "F").End().End();
    EXPECT_EQ(ConvertBytes(cls, 1252), bom + "object F: TF\xC3\xA4\r\nend\r\n");
    // String values and set members alone do not.
    EXPECT_EQ(ConvertBytes(FormWithProperty("Caption", Hex("06 01 E9")), 1252),
              TextWithProperty("Caption", "#233"));
    // The two UTF-8 bytes C3 A4 become the single byte E4 of code page 1252, so the text holds a
    // byte that is not UTF-8 and carries no mark.
    EXPECT_EQ(ConvertBytes(FormWithProperty("S", Hex("0B 02 C3 A4 00")), 1252),
              TextWithProperty("S", "[\xE4]"));
    // An ill-formed identifier is repaired and written in UTF-8.
    EXPECT_EQ(ConvertBytes(FormWithProperty("Color", Hex("07 02 61 FF")), 1252),
              bom + TextWithProperty("Color", "a\xEF\xBF\xBD"));
}

struct TFailureCase {
    const char* Name;
    std::string Input;
    std::string Message;
    // The message alone does not tell the two exceptions apart: a missing header and a bad
    // signature both give "Invalid stream format", but only the first is an EInvalidImage.
    bool InvalidImage = false;
};

// Cases print as their names in test listings.
void PrintTo(const TFailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class FailureTest : public ::testing::TestWithParam<TFailureCase> {};

// The faulty value sits in a child object to show which names the error gives: Button1.Caption,
// without the form around it. The bytes go in raw, so they may carry a kind that the builder has
// no method for.
std::string ButtonWithCaption(const std::string& valueBytes) {
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .End()
        .Object("TButton", "Button1")
        .Prop("Caption")
        .Raw(valueBytes)
        .End()
        .End()
        .End();
}

// Puts depth openings before as many closings, so each level holds just the next one and the
// innermost is empty.
std::string Nested(int depth, const std::string& open, const std::string& close) {
    return FormWithProperty("P", Repeat(open, depth) + Repeat(close, depth));
}

TEST_P(FailureTest, FailsWithTheMessageAndWritesNothing) {
    TMemoryStream input(GetParam().Input);
    TMemoryStream output(std::string("previous"));
    // The output already holds text and stands at its end, so anything written before the failure
    // would be appended and show in the last check.
    output.Seek(0, TSeekOrigin::soEnd);
    try {
        ConvertDfmStream(input, output, 1252);
        FAIL() << "converted";
    } catch (const EInvalidImage& e) {
        // Each handler checks the flag as well as the message, so the right text in the wrong
        // exception type fails. An exception of neither type leaves the test and is reported by
        // GoogleTest.
        EXPECT_TRUE(GetParam().InvalidImage);
        EXPECT_EQ(e.Message(), GetParam().Message);
    } catch (const EReadError& e) {
        EXPECT_FALSE(GetParam().InvalidImage);
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
    // The earlier content must be neither extended nor cleared.
    EXPECT_EQ(output.Bytes(), "previous");
}

// Everything up to and including the signature but no object. It serves as an input of its own and
// as the start of inputs that are cut off or nested by hand.
const std::string Header = TFormBuilder::WithHeader().Bytes();

// Kind 96 is reported as 22, like 16, since the high bit is dropped first; integers and strings
// with that bit are refused all the same. The huge lengths claim 0x7FFFFFFF units with hardly any
// data behind them and must end as a read error, not as a failed allocation. MissingEnd closes the
// properties but not the child list. ObjectsTooDeep repeats an unnamed object of class A 100000
// times, so unbounded recursion could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(
        TFailureCase{"Empty", "", "Invalid stream format", true},
        TFailureCase{"NoHeader", "TPF0" + Hex("06") + "TForm1" + Hex("00 00 00"),
                     "Invalid stream format", true},
        TFailureCase{"Utf16TextFile", Hex("FFFE 6F00 6200"), "Invalid stream format", true},
        TFailureCase{"BadSignature", Hex("FF0A00 00 3010 00000000") + "TPF1",
                     "Invalid stream format"},
        TFailureCase{"EndsAfterSignature", Header, "Stream read error"},
        TFailureCase{"EndsInsideValue",
                     Header + Hex("06") + "TForm1" + Hex("05") + "Form1" + Hex("04") + "Left" +
                         Hex("03 0A"),
                     "Stream read error"},
        TFailureCase{"MissingEnd", TFormBuilder::WithHeader().Object("TForm1", "Form1").End(),
                     "Stream read error"},
        TFailureCase{"UnknownKind", ButtonWithCaption(Hex("16")),
                     "Error reading Button1.Caption: 22"},
        TFailureCase{"UnknownKindHighBit", ButtonWithCaption(Hex("96")),
                     "Error reading Button1.Caption: 22"},
        TFailureCase{"HighBitInteger", ButtonWithCaption(Hex("82 01")), "Invalid property value"},
        TFailureCase{"HighBitString", ButtonWithCaption(Hex("86 01 41")), "Invalid property value"},
        TFailureCase{
            "UnnamedObjectNamesClass",
            TFormBuilder::WithHeader().Object("TForm1", "").Prop("Tag").Byte(40).End().End(),
            "Error reading TForm1.Tag: 40"},
        TFailureCase{"ItemWithoutListMarker", FormWithProperty("C", Hex("0E 06 01 41 00 00")),
                     "Invalid property value"},
        TFailureCase{"ItemMarkerMissingAtEnd", FormWithProperty("C", Hex("0E 06 05 41")),
                     "Stream read error"},
        TFailureCase{"HugeStringLength", FormWithProperty("C", Hex("0C FFFFFF7F 41")),
                     "Stream read error"},
        TFailureCase{"HugeWideLength", FormWithProperty("C", Hex("12 FFFFFF7F 4100")),
                     "Stream read error"},
        TFailureCase{"HugeBinaryCount", FormWithProperty("C", Hex("0A FFFFFF7F 00")),
                     "Stream read error"},
        TFailureCase{"ListsTooDeep", Nested(MaxNestingDepth + 1, Hex("01"), Hex("00")),
                     "Invalid stream format: objects, lists or collections nested more than 1024 "
                     "levels deep"},
        TFailureCase{"ObjectsTooDeep",
                     Header + Repeat(Hex("01 41 00 00"), 100000) + Repeat(Hex("00 00"), 100000),
                     "Invalid stream format: objects, lists or collections nested more than 1024 "
                     "levels deep"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Nesting that the IDE writes, 300 levels and more, converts up to the bound.
TEST(ConvertDfmStreamTest, DeepButAllowedNestingConverts) {
    // The second depth stays one below the bound because the lists sit inside a form, which is an
    // object level itself.
    for (const int depth : {300, MaxNestingDepth - 1}) {
        const std::string text = ConvertBytes(Nested(depth, Hex("01"), Hex("00")), 1252);
        // Each level adds two blanks, so the innermost empty list of 300 stands behind 600 of
        // them. Finding it shows that the nesting was written down to the last level.
        EXPECT_NE(text.find(std::string(2 * static_cast<std::size_t>(depth), ' ') + "()"),
                  std::string::npos)
            << depth;
    }
}

} // namespace
} // namespace vesk
