// The comparison of forms: one altered value of each kind is reported at its path, whether the
// forms are binary or text; values that the text form writes alike compare by the right rule.
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using test::Hex;
using test::TFormBuilder;

// A form with a value of every kind; a case alters one of them.
struct TSpec {
    // Build writes this with Int16, but the column widths, the column index and the button
    // position with Int8. Values for those must stay within -128 to 127: 200 would be stored as C8
    // and read back as -56.
    int Left = 10;
    // Exceeds 32 bits, so it needs the eight-byte integer kind.
    std::int64_t Tag = 5000000000;
    // This value, Scale and When are exact in binary, as are their altered values, so their
    // decimal text loses nothing.
    double Width = 1.5;
    float Scale = 0.5f;
    std::int64_t Price = 15000;
    double When = 45000.25;
    std::string Caption = "OK";
    // Lies outside code page 1252, so the text form has to carry it as an escape.
    std::u16string Hint = u"\u3042";
    std::string Align = "alClient";
    std::string Styles[2] = {"fsBold", "fsItalic"};
    std::string Data = "\x01\x02\x03";
    std::string Lines[2] = {"one", "two"};
    int ColumnWidth[2] = {64, 80};
    int ColumnIndex = 3;
    std::string ButtonClass = "TButton";
    std::string ButtonCaption = "Go";
    int ButtonPosition = 1;
};

// Writes the spec in the order the format needs: an object's header, its properties up to a zero
// byte, then its children up to another. Equal specs give equal bytes, so two builds differ only
// where the specs do.
std::string Build(const TSpec& s) {
    TFormBuilder b = TFormBuilder::WithHeader();
    b.Object("TForm1", "Form1");
    b.Prop("Left").Int16(s.Left);
    b.Prop("Tag").Byte(19).Int64(s.Tag);
    b.Prop("Width").Double(21, s.Width);
    b.Prop("Scale").Single(s.Scale);
    b.Prop("Price").Byte(16).Int64(s.Price);
    b.Prop("When").Double(17, s.When);
    b.Prop("Caption").String(s.Caption);
    b.Prop("Hint").WString(s.Hint);
    b.Prop("Align").Ident(s.Align);
    // The members are bare names after the kind byte, and the zero byte, an empty name, ends the
    // set.
    b.Prop("Font.Style").Byte(11).Name(s.Styles[0]).Name(s.Styles[1]).Byte(0);
    b.Prop("Data").Binary(s.Data);
    b.Prop("Lines.Strings").Byte(1).String(s.Lines[0]).String(s.Lines[1]).Byte(0);
    b.Prop("Columns").Byte(14);
    // This item has no index, while the next puts an integer value before its list byte. Each
    // item's End closes its own properties.
    b.Byte(1).Prop("Width").Int8(s.ColumnWidth[0]).End();
    b.Int8(s.ColumnIndex).Byte(1).Prop("Width").Int8(s.ColumnWidth[1]).End();
    // Closes the collection; the End after it closes the root's properties, so that Panel1 is read
    // as a child.
    b.End();
    b.End();
    b.Object("TPanel", "Panel1").End();
    // The prefix F2 announces a child position, which follows as an integer value ahead of the
    // class name.
    b.Byte(0xF2).Int8(s.ButtonPosition).Object(s.ButtonClass, "Button1");
    b.Prop("Caption").String(s.ButtonCaption).End().End();
    // Closes the children of Panel1, then those of the root.
    b.End().End();
    return b.Bytes();
}

struct TMutation {
    const char* Name;
    std::function<void(TSpec&)> Alter;
    // The path expected in front of the colon in the reported difference.
    std::string Path;
};

void PrintTo(const TMutation& c, std::ostream* os) {
    *os << c.Name;
}

class MutationTest : public ::testing::TestWithParam<TMutation> {};

// Builds the default and the altered form, converts both to text, and compares across the forms in
// four pairings: binary with binary, text with binary, binary with text, and text with text.
TEST_P(MutationTest, ReportsThePathOfTheAlteredValue) {
    TSpec altered;
    GetParam().Alter(altered);
    const std::string original = Build(TSpec{}), changed = Build(altered);
    const TFormValues binary = test::BinaryValues(original, 1252);
    const TFormValues other = test::BinaryValues(changed, 1252);
    const TFormValues text = test::TextValues(test::ConvertBytes(original, 1252), 1252);
    const TFormValues otherText = test::TextValues(test::ConvertBytes(changed, 1252), 1252);
    // The unaltered form must equal its own text first, or a later difference could come from the
    // conversion and not from the alteration.
    ASSERT_EQ(test::Difference(binary, text), "");
    // The colon makes the match exact at the end of the path: "Form1.Columns[1]: " does not accept
    // a report for "Form1.Columns[1].Width". An empty result, meaning no difference, fails as
    // well.
    const std::string prefix = GetParam().Path + ": ";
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
    [](const auto& info) { return std::string(info.param.Name); });

// A form with one property Caption, as binary (value bytes) or as text (value text).
TFormValues BinaryProperty(const std::string& valueBytes, unsigned codePage = 1252) {
    // The bytes must begin with the value's kind, since only the property name is put before them.
    return test::BinaryValues(test::FormWithProperty("Caption", valueBytes), codePage);
}
// The text is inserted as given, so strings need their own quotes and sets their brackets.
TFormValues TextProperty(const std::string& valueText, unsigned codePage = 1252) {
    return test::TextValues(test::TextWithProperty("Caption", valueText), codePage);
}

// 0.1 + 0.2 and 0.3 are neighbouring doubles with different bits, so two binaries differ. The
// writer's digits turn both into 0.3, so against text the sum equals 0.3 and its trailing zeros,
// but not 0.30000000000000004. Two texts compare by number, not spelling: 15E-1 is 1.5. The
// extended bytes hold exponent 3FFF and only the top mantissa bit, which is 1.0.
TEST(FormComparerTest, FloatsByBitsBetweenBinariesAndByTheWritersDigitsAgainstText) {
    const TFormValues sum = BinaryProperty(TFormBuilder().Double(21, 0.1 + 0.2));
    const TFormValues third = BinaryProperty(TFormBuilder().Double(21, 0.3));
    EXPECT_NE(test::Difference(sum, third), "");
    EXPECT_EQ(test::Difference(sum, TextProperty("0.3")), "");
    EXPECT_EQ(test::Difference(sum, TextProperty("0.300000000000000000")), "");
    EXPECT_NE(test::Difference(sum, TextProperty("0.30000000000000004")), "");
    EXPECT_EQ(test::Difference(TextProperty("1.5"), TextProperty("15E-1")), "");
    // The kind (no suffix, s, c, d) is part of the value.
    EXPECT_NE(test::Difference(TextProperty("1.5"), TextProperty("1.5d")), "");
    // An extended value equal to a double is the same float.
    EXPECT_EQ(test::Difference(BinaryProperty(Hex("05 0000000000000080FF3F")),
                               BinaryProperty(TFormBuilder().Double(21, 1.0))),
              "");
}

// The meaning of an escape depends on the other side. #200 is byte C8 against a byte string, but
// U+00C8 against a UTF-16 string holding U+0418. The literal with byte E9 is split because its hex
// escape would otherwise take the following a as a further digit.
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
    // A trailing space counts as a character.
    EXPECT_NE(test::Difference(TextProperty("'a'"), TextProperty("'a '")), "");
}

TEST(FormComparerTest, SetsByMembersInAnyOrder) {
    EXPECT_EQ(test::Difference(TextProperty("[b, a]"), TextProperty("[a, b]")), "");
    // A set is reported whole, at the property's path, with the members in the order each side
    // wrote them and not sorted.
    EXPECT_EQ(test::Difference(TextProperty("[b, a]"), TextProperty("[a, b, c]")),
              "Form1.Caption: [b, a] | [a, b, c]");
}

// When one side runs out of items, the path names the extra item and the shorter side shows as
// "end". The extra property is on the right and the extra object on the left, so both directions
// are covered.
TEST(FormComparerTest, MissingAndExtraItemsAreNamed) {
    const TFormValues one = test::TextValues("object F: T\n  A = 1\nend\n", 1252);
    const TFormValues two = test::TextValues("object F: T\n  A = 1\n  B = 'x'\nend\n", 1252);
    EXPECT_EQ(test::Difference(one, two), "F.B: end | B = 'x'");
    const TFormValues child =
        test::TextValues("object F: T\n  A = 1\n  object G: U\n  end\nend\n", 1252);
    EXPECT_EQ(test::Difference(child, one), "F.G: object G: U | end");
}

} // namespace
} // namespace vesk
