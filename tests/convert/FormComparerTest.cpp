// The comparison of forms: one altered value of each kind is reported at its path, whether the
// forms are binary or text; values that the text form writes alike compare by the right rule.
#include "FormBuilder.h"
#include "FormStreamReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using test::Hex;
using test::TFormBuilder;

// A form with a value of every kind; a case alters one of them.
struct TSpec {
    int Left = 10;
    // Too large for 32 bits, so the value needs the 64-bit kind; the altered 5000000001 differs
    // from it only in the last digit.
    std::int64_t Tag = 5000000000;
    double Width = 1.5;
    float Scale = 0.5f;
    std::int64_t Price = 15000;
    double When = 45000.25;
    std::string Caption = "OK";
    // Code page 1252, which the mutation test reads with, has no such character, so the value
    // can't be held as bytes of that page.
    std::u16string Hint = u"\u3042";
    std::string Align = "alClient";
    std::string Styles[2] = {"fsBold", "fsItalic"};
    std::string Data = "\x01\x02\x03";
    std::string Lines[2] = {"one", "two"};
    // Written as signed 8-bit values, so any other width put here has to stay within -128..127.
    int ColumnWidth[2] = {64, 80};
    // Written before the second collection item only; the first has no index. A changed index is
    // reported at the item, Form1.Columns[1], not at a property inside it.
    int ColumnIndex = 3;
    std::string ButtonClass = "TButton";
    std::string ButtonCaption = "Go";
    int ButtonPosition = 1;
};

// Writes the fields in a fixed order, so two specs that differ in one field give streams that
// differ in that value alone. An object holds two lists, its properties and then its children, and
// each is closed by its own End; one End too few or too many shifts the nesting of all that
// follows.
std::string Build(const TSpec& s) {
    TFormBuilder b = TFormBuilder::WithHeader();
    b.Object("TForm1", "Form1");
    b.Prop("Left").Int16(s.Left);
    // Int64 writes the bare eight bytes, so the kind (19) goes before it by hand; Int16 and Int8
    // add their kind themselves, and Double takes it as an argument.
    b.Prop("Tag").Byte(19).Int64(s.Tag);
    b.Prop("Width").Double(21, s.Width);
    b.Prop("Scale").Single(s.Scale);
    b.Prop("Price").Byte(16).Int64(s.Price);
    b.Prop("When").Double(17, s.When);
    b.Prop("Caption").String(s.Caption);
    b.Prop("Hint").WString(s.Hint);
    b.Prop("Align").Ident(s.Align);
    // A set is kind 11 and then its member names. The closing zero is the length byte of an empty
    // name, which ends the set.
    b.Prop("Font.Style").Byte(11).Name(s.Styles[0]).Name(s.Styles[1]).Byte(0);
    b.Prop("Data").Binary(s.Data);
    // A list is kind 1 and then whole values, each with its own kind byte. Here the closing zero
    // is read as a kind, not as a name's length.
    b.Prop("Lines.Strings").Byte(1).String(s.Lines[0]).String(s.Lines[1]).Byte(0);
    b.Prop("Columns").Byte(14);
    b.Byte(1).Prop("Width").Int8(s.ColumnWidth[0]).End();
    // The index stands before the item's list marker (1) as an ordinary integer value, with its
    // own kind byte.
    b.Int8(s.ColumnIndex).Byte(1).Prop("Width").Int8(s.ColumnWidth[1]).End();
    // Closes the collection; the next End closes the form's property list, after which child
    // objects may follow.
    b.End();
    b.End();
    b.Object("TPanel", "Panel1").End();
    // In the prefix 0xF2 the low bit 2 announces a child position, which follows as an integer
    // value before the class name.
    b.Byte(0xF2).Int8(s.ButtonPosition).Object(s.ButtonClass, "Button1");
    b.Prop("Caption").String(s.ButtonCaption).End().End();
    // One End for the children of Panel1, one for the children of Form1.
    b.End().End();
    return b.Bytes();
}

struct TMutation {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* Name;
    std::function<void(TSpec&)> Alter;
    // The whole path up to the colon. The test appends ": ", so Form1.Columns[1] does not match a
    // difference at Form1.Columns[1].Width.
    std::string Path;
};

// GoogleTest finds this by argument type; without it a failing case would be listed as the raw
// bytes of the struct.
void PrintTo(const TMutation& c, std::ostream* os) {
    *os << c.Name;
}

class MutationTest : public ::testing::TestWithParam<TMutation> {};

TEST_P(MutationTest, ReportsThePathOfTheAlteredValue) {
    TSpec altered;
    GetParam().Alter(altered);
    const std::string original = Build(TSpec{}), changed = Build(altered);
    const TFormValues binary = test::BinaryValues(original, 1252);
    const TFormValues other = test::BinaryValues(changed, 1252);
    const TFormValues text = test::TextValues(test::ConvertBytes(original, 1252), 1252);
    const TFormValues otherText = test::TextValues(test::ConvertBytes(changed, 1252), 1252);
    // The unaltered form must equal its own text first; otherwise the differences below could come
    // from the conversion and not from the altered field.
    ASSERT_EQ(test::Difference(binary, text), "");
    const std::string prefix = GetParam().Path + ": ";
    // Covers binary with binary, both mixed pairs and text with text, the altered form standing on
    // either side. A missed difference is an empty string, which fails the prefix check too.
    for (const std::string& difference :
         {test::Difference(binary, other), test::Difference(text, other),
          test::Difference(binary, otherText), test::Difference(otherText, text)})
        EXPECT_EQ(difference.substr(0, prefix.size()), prefix) << difference;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MutationTest,
    ::testing::Values(
        TMutation{"Integer", [](TSpec& s) { s.Left = 11; }, "Form1.Left"},
        TMutation{"Int64", [](TSpec& s) { s.Tag = 5000000001; }, "Form1.Tag"},
        TMutation{"Double", [](TSpec& s) { s.Width = 1.25; }, "Form1.Width"},
        TMutation{"Single", [](TSpec& s) { s.Scale = 0.25f; }, "Form1.Scale"},
        TMutation{"Currency", [](TSpec& s) { s.Price = 15001; }, "Form1.Price"},
        TMutation{"Date", [](TSpec& s) { s.When = 45000.5; }, "Form1.When"},
        TMutation{"String", [](TSpec& s) { s.Caption = "Ok"; }, "Form1.Caption"},
        TMutation{"WideString", [](TSpec& s) { s.Hint[0] = u'\u3043'; }, "Form1.Hint"},
        TMutation{"Identifier", [](TSpec& s) { s.Align = "alTop"; }, "Form1.Align"},
        TMutation{"SetMember", [](TSpec& s) { s.Styles[1] = "fsUnderline"; }, "Form1.Font.Style"},
        TMutation{"BinaryByte", [](TSpec& s) { s.Data[2] = '\x04'; }, "Form1.Data"},
        TMutation{"ListItem", [](TSpec& s) { s.Lines[1] = "three"; }, "Form1.Lines.Strings[1]"},
        TMutation{"CollectionItem", [](TSpec& s) { s.ColumnWidth[1] = 81; },
                  "Form1.Columns[1].Width"},
        TMutation{"ItemIndex", [](TSpec& s) { s.ColumnIndex = 4; }, "Form1.Columns[1]"},
        TMutation{"ChildPosition", [](TSpec& s) { s.ButtonPosition = 2; }, "Form1.Panel1.Button1"},
        TMutation{"ClassName", [](TSpec& s) { s.ButtonClass = "TBitBtn"; }, "Form1.Panel1.Button1"},
        TMutation{"NestedProperty", [](TSpec& s) { s.ButtonCaption = "Stop"; },
                  "Form1.Panel1.Button1.Caption"}),
    [](const auto& test) { return std::string(test.param.Name); });

// A form with one property Caption, as binary (value bytes) or as text (value text).
TFormValues BinaryProperty(const std::string& valueBytes, unsigned codePage = 1252) {
    // The value bytes begin with the kind: 06 01 C8 is a short string (6) of length 1 holding the
    // byte C8.
    return test::BinaryValues(test::FormWithProperty("Caption", valueBytes), codePage);
}
TFormValues TextProperty(const std::string& valueText, unsigned codePage = 1252) {
    return test::TextValues(test::TextWithProperty("Caption", valueText), codePage);
}

// Builds the ten bytes of an extended after its kind: the significand, low byte first, then sign
// and exponent, low byte first. The cast to signed keeps all 64 bits, also when the top one is
// set.
std::string Extended(std::uint64_t significand, std::uint16_t signExponent) {
    return TFormBuilder().Byte(vaExtended).Int64(static_cast<std::int64_t>(significand)).Bytes() +
           static_cast<char>(signExponent & 0xFF) + static_cast<char>(signExponent >> 8);
}

// 0.123456789012345678 and 0.72184296778745582479 as extended values, and the extended value
// nearest to 0.7218388945894833 (M) with its next two neighbours.
const std::string Long18 = Extended(0xFCD6E9BA37B2F85D, 0x3FFB);
const std::string Long21 = Extended(0xB8CAB3637EA4F000, 0x3FFE);
// With exponent 0x3FFE one step of the significand is 2^-64, about 5.4E-20. M is
// 0.721838894589483300024 and M + 1 is 0.721838894589483300078, so the two look alike at 18
// decimals and part at the 19th.
constexpr std::uint64_t M = 0xB8CA6F0D3E1C7BB3;

struct TFloatCase {
    const char* Name;
    std::string A;     // a binary value's bytes, or a text literal after "text:"
    std::string B;     // the same
    std::string Shown; // "" when the two are the same float, else "A | B" as compare shows them
};

void PrintTo(const TFloatCase& c, std::ostream* os) {
    *os << c.Name;
}

// Calling rfind with position 0 tests the start only. A binary side begins with its kind byte, so
// it is not mistaken for a marked text.
TFormValues FloatSide(const std::string& side) {
    return side.rfind("text:", 0) == 0 ? TextProperty(side.substr(5)) : BinaryProperty(side);
}

class FloatTest : public ::testing::TestWithParam<TFloatCase> {};

// Equal both ways round, or the same difference shown both ways round.
TEST_P(FloatTest, ComparesByValueAndShowsDigitsEnoughToTellApart) {
    const TFloatCase& c = GetParam();
    const TFormValues a = FloatSide(c.A), b = FloatSide(c.B);
    EXPECT_EQ(test::Difference(a, b), c.Shown.empty() ? "" : "Form1.Caption: " + c.Shown);
    // For an empty Shown this is npos, and bar + 3 would wrap round; the conditional below uses
    // bar only when there is a difference to turn round.
    const std::size_t bar = c.Shown.find(" | ");
    EXPECT_EQ(test::Difference(b, a),
              c.Shown.empty()
                  ? ""
                  : "Form1.Caption: " + c.Shown.substr(bar + 3) + " | " + c.Shown.substr(0, bar));
}

// Equality here is not transitive. Long18 equals 0.123456789012345678, which rounds to it, and
// 0.1234567890123457, which is its written form, yet those two texts differ from each other
// because they give two extended values. The 17-digit 0.12345678901234568 is neither, so it
// differs from Long18. Currency rounds to a whole number: 15000.4c becomes 15000 and matches,
// 15000.6c becomes 15001 and does not.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatTest,
    ::testing::Values(
        // A text equals a binary value when it rounds to it, at any length and spelling ...
        TFloatCase{"Extended18Digits", Long18, "text:0.123456789012345678", ""},
        TFloatCase{"Extended22Digits", Long18, "text:0.1234567890123456780001", ""},
        TFloatCase{"ExtendedExponentForm", Long21, "text:7.21842967787455824791E-0001", ""},
        TFloatCase{"Extended19DigitsOfAnInteger", Long21, "text:7218429677874558248E-19", ""},
        // ... or when it is what the writer makes of it.
        TFloatCase{"Extended16Digits", Long18, "text:0.1234567890123457", ""},
        TFloatCase{"ExtendedAsWritten", Long21, "text:0.721842967787455800", ""},
        TFloatCase{"Extended17DigitsNeither", Long18, "text:0.12345678901234568",
                   "0.123456789012345678 | 0.12345678901234568"},
        TFloatCase{"DoubleByItsOwnDigits", TFormBuilder().Double(vaDouble, 0.1 + 0.2),
                   "text:0.30000000000000004", ""},
        TFloatCase{"DoubleAsWritten", TFormBuilder().Double(vaDouble, 0.1 + 0.2), "text:0.3", ""},
        TFloatCase{"DoubleNeighbour", TFormBuilder().Double(vaDouble, 0.1 + 0.2),
                   "text:0.30000000000000001", "0.30000000000000004 | 0.30000000000000001"},
        TFloatCase{"SingleTyped", TFormBuilder().Single(0.1f), "text:0.1s", ""},
        TFloatCase{"SingleExact", TFormBuilder().Single(0.1f),
                   "text:0.100000001490116119384765625s", ""},
        TFloatCase{"CurrencyExponentForm", TFormBuilder().Byte(vaCurrency).Int64(15000),
                   "text:1.5E4c", ""},
        TFloatCase{"CurrencyRoundsToTheInteger", TFormBuilder().Byte(vaCurrency).Int64(15000),
                   "text:15000.4c", ""},
        TFloatCase{"CurrencyOther", TFormBuilder().Byte(vaCurrency).Int64(15000), "text:15000.6c",
                   "15000c | 15000.6c"},
        TFloatCase{"Date", TFormBuilder().Double(vaDate, 45000.25), "text:4.500025E4d", ""},
        TFloatCase{"KindIsPartOfTheValue", TFormBuilder().Double(vaDate, 1.5), "text:1.5",
                   "1.5d | 1.5"},
        // Two texts are the same float when they give the binary form the same value.
        TFloatCase{"TextsOfOneExtended", "text:0.123456789012345678",
                   "text:0.12345678901234567800000001", ""},
        TFloatCase{"TextsOfOneSingle", "text:0.1s", "text:0.100000001490116s", ""},
        TFloatCase{"TextsOfTwoExtended", "text:0.1234567890123457", "text:0.123456789012345678",
                   "0.1234567890123457 | 0.123456789012345678"},
        // Values that differ beyond the digits the text keeps show as many as tell them apart.
        TFloatCase{"UsualDigitsShowIt", TFormBuilder().Double(vaDouble, 1.5),
                   TFormBuilder().Double(vaDouble, 1.25),
                   "1.500000000000000000 | 1.250000000000000000"},
        TFloatCase{"ExtendedNeighbours", Extended(M, 0x3FFE), Extended(M + 1, 0x3FFE),
                   "0.7218388945894833000 | 0.7218388945894833001"},
        TFloatCase{"DoubleNeighbours", TFormBuilder().Double(vaDouble, 0.1 + 0.2),
                   TFormBuilder().Double(vaDouble, 0.3),
                   "0.30000000000000004 | 0.29999999999999999"},
        TFloatCase{"CurrencyBeyond15Digits",
                   TFormBuilder().Byte(vaCurrency).Int64(922337203685477580),
                   TFormBuilder().Byte(vaCurrency).Int64(922337203685477581),
                   "922337203685477580c | 922337203685477581c"},
        TFloatCase{"ExtendedAgainstTheNeighboursDigits", Extended(M, 0x3FFE),
                   "text:0.721838894589483300078",
                   "0.721838894589483300024 | 0.721838894589483300078"},
        TFloatCase{"SignOfZero", Extended(0, 0x8000), Extended(0, 0),
                   "0.000000000000000000 (stored as 80000000000000000000) | 0.000000000000000000 "
                   "(stored as 00000000000000000000)"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The text form alone does not say what an escape means; the kind of the binary value beside it
// decides. So #200 equals the byte string C8 but not the UTF-16 string U+0418, where it stands for
// U+00C8.
TEST(FormComparerTest, StringsByCharacterWithEscapesByTheBinaryValuesKind) {
    // Under 1251 byte C8 is the letter I (U+0418): an escape below 256 means the byte.
    EXPECT_EQ(test::Difference(BinaryProperty(Hex("06 01 C8"), 1251), TextProperty("#200", 1251)),
              "");
    EXPECT_NE(test::Difference(BinaryProperty(Hex("06 01 C8"), 1251), TextProperty("#201", 1251)),
              "");
    // In a UTF-16 string an escape is a code unit.
    EXPECT_NE(test::Difference(BinaryProperty(TFormBuilder().WString(u"\u0418"), 1251),
                               TextProperty("#200", 1251)),
              "");
    // Two texts compare by escape values.
    EXPECT_EQ(test::Difference(TextProperty("#233'a'"), TextProperty("'\xE9"
                                                                     "a'")),
              "");
    // A trailing blank counts as a character.
    EXPECT_NE(test::Difference(TextProperty("'a'"), TextProperty("'a '")), "");
}

TEST(FormComparerTest, SetsByMembersInAnyOrder) {
    EXPECT_EQ(test::Difference(TextProperty("[b, a]"), TextProperty("[a, b]")), "");
    // Order is ignored for equality only; when the sets differ, each side is shown in the order it
    // was written.
    EXPECT_EQ(test::Difference(TextProperty("[b, a]"), TextProperty("[a, b, c]")),
              "Form1.Caption: [b, a] | [a, b, c]");
}

TEST(FormComparerTest, MissingAndExtraItemsAreNamed) {
    const TFormValues one = test::TextValues("object F: T\n  A = 1\nend\n", 1252);
    const TFormValues two = test::TextValues("object F: T\n  A = 1\n  B = 'x'\nend\n", 1252);
    // The side that has run out of items shows "end", and the path names the item the other side
    // still has.
    EXPECT_EQ(test::Difference(one, two), "F.B: end | B = 'x'");
    const TFormValues child =
        test::TextValues("object F: T\n  A = 1\n  object G: U\n  end\nend\n", 1252);
    // The same holds for a child object and with the shorter form on the right.
    EXPECT_EQ(test::Difference(child, one), "F.G: object G: U | end");
}

} // namespace
} // namespace vesk
