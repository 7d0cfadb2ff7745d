// The text reader on forms edited by hand and on broken ones. A hand-written text is judged by
// comparing what it reads as with the binary form it stands for.
#include "TextFormReader.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "TestSupport.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk {
namespace {

using namespace std::string_literals;

using test::FormWithProperty;
using test::Hex;
using test::TFormBuilder;

// The worked example: Form1 with Left = 10 and Caption = it's, and Button1 with Tag = 1000.
std::string WorkedExample() {
    // The End() after a component's properties closes the property list and the next one closes
    // its children, so Button1 takes two before the form's last. The integers have the smallest
    // kind that holds them: Int8 for 10, Int16 for 1000.
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .Prop("Left")
        .Int8(10)
        .Prop("Caption")
        .String("it's")
        .End()
        .Object("TButton", "Button1")
        .Prop("Tag")
        .Int16(1000)
        .End()
        .End()
        .End();
}

// A text and the binary form it has to read as. CodePage applies to both sides: to the text's
// bytes and to the 8-bit strings of the binary form.
struct TFormCase {
    const char* Name;
    unsigned CodePage;
    std::string Text;
    std::string Binary;
};

void PrintTo(const TFormCase& c, std::ostream* os) {
    *os << c.Name;
}

class HandWrittenTest : public ::testing::TestWithParam<TFormCase> {};

// Compares the values that the two readers give and not any bytes, so blanks, line ends and the
// spelling of a literal may differ freely. On a failure the message holds the path of the first
// difference and both values.
TEST_P(HandWrittenTest, ReadsAsTheBinaryForm) {
    const TFormCase& c = GetParam();
    EXPECT_EQ(test::Difference(test::TextValues(c.Text, c.CodePage),
                               test::BinaryValues(c.Binary, c.CodePage)),
              "");
}

// A form whose only property is written as `value` in the text.
TFormCase Value(const char* name, std::string value, std::string bytes, unsigned codePage = 1252,
                const std::string& property = "Caption") {
    // The binary form holds names as UTF-8, while this text has no byte-order mark and spells them
    // in the code page. A name such as 95 5C 8E A6 in 932 therefore goes through UTF-16 to UTF-8
    // for the expected form; an ASCII name is the same in both.
    const std::string binaryName =
        IsAscii(property) ? property : Utf16ToUtf8(TCodePage::Get(codePage).Decode(property));
    return {name, codePage, "object Form1: TForm1\n  " + property + " = " + value + "\nend\n",
            FormWithProperty(binaryName, bytes)};
}

// The kind byte and the eight bytes of the double. The cases pass kind 21 for a plain float and 17
// for one that the text marks with the suffix d.
std::string DoubleBytes(int kind, double v) {
    return TFormBuilder().Double(kind, v);
}

// The first three cases are spellings of one form: $3E8 is 1000, and #$69't' + #39 + 's' is it's.
// Value puts a single value into a form; the nested list reads as 01, then 02 01 for the 1, 01 06
// 01 78 00 for the list with 'x', 01 00 for the empty list and 00 as the end. In 1251 both #200
// and #1048 stand for the byte C8. 0.3 has to equal the double 0.1 + 0.2, whose further digits the
// text form does not keep.
INSTANTIATE_TEST_SUITE_P(
    Forms, HandWrittenTest,
    ::testing::Values(
        TFormCase{"TabsLfAndDoubledApostrophe", 1252,
                  "object Form1: TForm1\n\tLeft = 10\n\tCaption = 'it''s'\n"
                  "\tobject Button1: TButton\n\t\tTag = 1000\n\tend\nend\n",
                  WorkedExample()},
        TFormCase{"KeywordsInAnyCaseNoIndentation", 1252,
                  "OBJECT Form1 : TForm1\r\nLeft=10\r\nCaption='it'#39's'\r\n"
                  "Object Button1:TButton\r\nTag = $3E8\r\nEnd\r\nEND",
                  WorkedExample()},
        TFormCase{"EscapesFirstAndContinuations", 1252,
                  "object Form1: TForm1\r\n  Left = 10\r\n  Caption = \r\n    #$69't' +\r\n"
                  "    #39 + \r\n    's'\r\n  object Button1: TButton\r\n    Tag = 1000\r\n"
                  "  end\r\nend\r\n",
                  WorkedExample()},
        TFormCase{"HeadersWithPositions", 1252,
                  "inherited Form1: TForm1 [2]\n  inline Frame1: TFrame1\n  end\n"
                  "  object TPanel [0]\n  end\nend\n",
                  TFormBuilder::WithHeader()
                      .Byte(0xF3)
                      .Int8(2)
                      .Object("TForm1", "Form1")
                      .End()
                      .Byte(0xF4)
                      .Object("TFrame1", "Frame1")
                      .End()
                      .End()
                      .Byte(0xF2)
                      .Int8(0)
                      .Object("TPanel", "")
                      .End()
                      .End()
                      .End()
                      .End()},
        Value("NegativeInteger", "-10", Hex("02 F6")), Value("HexInteger", "$FF", Hex("03 FF 00")),
        Value("Int64", "-5000000000", TFormBuilder().Byte(19).Int64(-5000000000)),
        Value("FloatTypedShort", "1.5", DoubleBytes(21, 1.5)),
        Value("FloatExponent", "1E20", DoubleBytes(21, 1e20)),
        Value("FloatBeyondTheWritersDigits", "0.3", DoubleBytes(21, 0.1 + 0.2)),
        Value("NegativeInfinity", "-INF", DoubleBytes(21, -INFINITY)),
        Value("NotANumber", "NAN", DoubleBytes(21, std::numeric_limits<double>::quiet_NaN())),
        Value("Single", "0.5s", TFormBuilder().Single(0.5f)),
        Value("Currency", "15000c", TFormBuilder().Byte(16).Int64(15000)),
        Value("Date", "45000.25d", DoubleBytes(17, 45000.25)),
        Value("MixedRunsAndEscapes", "'a'#13#10'b' +\n    'c'#$41", Hex("06 06 61 0D 0A 62 63 41")),
        Value("EscapedNul", "'a'#0'b'", Hex("06 03 61 00 62")),
        // Without the byte-order mark identifiers are read by the code page's characters: the
        // trail bytes 5C ("\") and 40 ("@") stay inside the name and the member.
        Value("DoubleByteNames932", "[\x83\x5C\x95\x5C]", Hex("0B 06 E382BD E8A1A8 00"), 932,
              "\x95\x5C\x8E\xA6"),
        Value("DoubleByteMember936", "[a, \x81\x40\x81\x41]", Hex("0B 01 61 06 E4B882 E4B884 00"),
              936),
        Value("EscapeAsByte1251", "#200", Hex("06 01 C8"), 1251),
        Value("EscapeAsCharacter1251", "#1048", Hex("06 01 C8"), 1251),
        Value("QuotedCodePageBytes1251", "'\xCF\xF0\xE8'", Hex("06 03 CF F0 E8"), 1251),
        Value("QuotedDoubleByte932", "'\x82\xA0'", Hex("06 02 82 A0"), 932),
        Value("EscapeOfWideString", "#12354'A'", TFormBuilder().WString(u"\u3042A")),
        TFormCase{"Utf8QuotedBehindByteOrderMark", 1252,
                  "\xEF\xBB\xBFobject Form1: TForm1\n  Caption = 'Gr\xC3\xBC\xC3\x9F"
                  "e'\n  Gr\xC3\xB6\xC3\x9F"
                  "e = 1\nend\n",
                  TFormBuilder::WithHeader()
                      .Object("TForm1", "Form1")
                      .Prop("Caption")
                      .String("Gr\xFC\xDF"
                              "e")
                      .Prop("Gr\xC3\xB6\xC3\x9F"
                            "e")
                      .Int8(1)
                      .End()
                      .End()},
        Value("EmptyList", "()", Hex("01 00")),
        Value("NestedList", "(1 ( 'x' ) ())", Hex("01 02 01 01 06 01 78 00 01 00 00")),
        Value("EmptyCollection", "<>", Hex("0E 00")),
        Value("CollectionByHand", "<\n  item [5]\n    Width = 7\n  end\n  item\n  end >",
              Hex("0E 02 05 01 05") + "Width" + Hex("02 07 00 01 00 00")),
        Value("EmptySet", "[]", Hex("0B 00")),
        Value("SetWithBlanks", "[ fsBold ,fsItalic ]",
              Hex("0B 06") + "fsBold" + Hex("08") + "fsItalic" + Hex("00")),
        Value("BinaryLowerCaseOverLines", "{\n    0aff\n    10 }", Hex("0A 03000000 0A FF 10")),
        Value("DottedReference", "DataModule1.Action1", Hex("07 13") + "DataModule1.Action1"),
        Value("TrueInLowerCase", "true", Hex("09")),
        Value("DottedPropertyName", "'Arial'", Hex("06 05") + "Arial", 1252, "Font.Name")),
    [](const auto& test) { return std::string(test.param.Name); });

// A broken text and the error it must give. Line and Column count from 1, and Reason is the
// message without the file name and the position.
struct TMalformedCase {
    const char* Name;
    std::string Text;
    int Line;
    int Column;
    std::string Reason;
};

void PrintTo(const TMalformedCase& c, std::ostream* os) {
    *os << c.Name;
}

class MalformedTest : public ::testing::TestWithParam<TMalformedCase> {};

TEST_P(MalformedTest, SaysWhereAndWhy) {
    const TMalformedCase& c = GetParam();
    // Only ETextFormError is caught; any other exception leaves the test body and googletest
    // reports it as a failure.
    try {
        TTextFormReader::Read(c.Text, TCodePage::Get(1252), "F.dfm");
        FAIL() << "read without an error";
    } catch (const ETextFormError& e) {
        EXPECT_EQ(e.Reason(), c.Reason);
        EXPECT_EQ(e.Line(), c.Line);
        EXPECT_EQ(e.Column(), c.Column);
        // The whole message must be made of the file name passed to Read, the position and the
        // reason, so the three values checked above it are also what a user gets to see.
        EXPECT_EQ(e.Message(), "File \"F.dfm\", line " + std::to_string(c.Line) + ", column " +
                                   std::to_string(c.Column) + ": " + c.Reason);
    }
}

const std::string Head = "object F: T\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTest,
    ::testing::Values(
        TMalformedCase{"Empty", "", 1, 1,
                       "expected \"object\", \"inherited\" or \"inline\" but found the end of "
                       "the text"},
        TMalformedCase{"Utf16Text", std::string("\xFF\xFEo\0b\0", 6), 1, 1,
                       "expected \"object\", \"inherited\" or \"inline\" but found the byte "
                       "#255"},
        TMalformedCase{"UnclosedObject", Head + "  Left = 1\r\n", 3, 1,
                       "expected a property, an object or \"end\" but found the end of the text"},
        TMalformedCase{"MissingEquals", Head + "  Left\r\n  Caption = 'x'\r\nend\r\n", 3, 3,
                       "expected \"=\" but found \"Caption\""},
        TMalformedCase{"UnterminatedString", Head + "  Caption = 'abc\r\nend\r\n", 2, 13,
                       "unterminated string"},
        TMalformedCase{"EscapeWithoutNumber", Head + "  Caption = 'a'#x\r\nend\r\n", 2, 16,
                       "\"#\" without a character code"},
        TMalformedCase{"EscapeOutOfRange", Head + "  Caption = #70000\r\nend\r\n", 2, 13,
                       "character code 70000 out of range (at most 65535)"},
        TMalformedCase{"MergeConflictMarker",
                       Head + "<<<<<<< HEAD\r\n  Left = 1\r\n=======\r\n  Left = 2\r\n"
                              ">>>>>>> branch\r\nend\r\n",
                       2, 1, "merge conflict marker \"<<<<<<<\""},
        TMalformedCase{"MarkerInsideAnObject",
                       Head + "  Left = 1\r\n  =======\r\n  Left = 2\r\nend\r\n", 3, 3,
                       "merge conflict marker \"=======\""},
        TMalformedCase{"StrayTextAfterEnd", Head + "end\r\nobject G: T\r\nend\r\n", 3, 1,
                       "expected nothing after the last \"end\" but found \"object\""},
        TMalformedCase{"UnbalancedAngle", Head + "  Items = <\r\n    item\r\n    end\r\nend\r\n", 5,
                       1, "expected \"item\" or \">\" but found \"end\""},
        TMalformedCase{"UnbalancedParenthesis", Head + "  Lines = (\r\n    'a'\r\nend\r\n", 5, 1,
                       "expected a value or \")\" but found the end of the text"},
        TMalformedCase{"UnbalancedBracket", Head + "  Style = [fsBold\r\nend\r\n", 3, 1,
                       "expected \",\" or \"]\" but found \"end\""},
        TMalformedCase{"UnbalancedBrace", Head + "  Data = {0A0B\r\nend\r\n", 3, 1,
                       "expected hexadecimal digits or \"}\" but found \"end\""},
        TMalformedCase{"OddHexDigits", Head + "  Data = {\r\n    0A0B0\r\n  }\r\nend\r\n", 3, 9,
                       "odd number of hexadecimal digits"},
        TMalformedCase{"IntegerOutOfRange", Head + "  Left = 9223372036854775808\r\nend\r\n", 2, 10,
                       "integer out of range"},
        TMalformedCase{"PlusWithoutString", Head + "  Caption = 'a' +\r\nend\r\n", 3, 1,
                       "expected a string after \"+\" but found \"end\""},
        TMalformedCase{"NulByteInAString", Head + "  Caption = 'a\0b'\r\nend\r\n"s, 2, 15,
                       "a NUL byte inside a string (write it as #0)"},
        TMalformedCase{"ColumnsCountCharacters",
                       "\xEF\xBB\xBFobject F: T\r\n  \xC3\xA9 = 'x\r\nend\r\n", 2, 7,
                       "unterminated string"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The children of one form and the verdict on their names. The position belongs to the second of
// the two components, while the first one's place is part of the reason.
struct TNamesCase {
    const char* Name;
    std::string Objects; // the root's children
    std::string Reason;  // "" when the form passes
    int Line = 0, Column = 0;
};

void PrintTo(const TNamesCase& c, std::ostream* os) {
    *os << c.Name;
}

class ComponentNamesTest : public ::testing::TestWithParam<TNamesCase> {};

// As veskdfm check reads: two components of one owner may not share a name in any case.
TEST_P(ComponentNamesTest, RefusesTheSecondOfOneNameOnlyWhereTheIdeWould) {
    const TNamesCase& c = GetParam();
    const std::string text = "\xEF\xBB\xBFobject Form1: TForm1\r\n" + c.Objects + "end\r\n";
    TTextFormReader::TOptions options;
    options.UniqueComponentNames = true;
    // Without the option the same text has to read without an error, so the check of names must
    // stay one that the caller asks for.
    EXPECT_NO_THROW(TTextFormReader::Read(text, TCodePage::Get(1252), "F.dfm"));
    try {
        TTextFormReader::Read(text, TCodePage::Get(1252), "F.dfm", options);
        // Reached only when nothing was thrown, which is right just for a case with an empty
        // reason.
        EXPECT_EQ(c.Reason, "") << "read without an error";
    } catch (const ETextFormError& e) {
        EXPECT_EQ(e.Reason(), c.Reason);
        EXPECT_EQ(e.Line(), c.Line);
        EXPECT_EQ(e.Column(), c.Column);
    }
}

// Writes a component as its header line, the inner lines and its "end". With the usual indent of
// two the name stands at column 10 behind "object" and at 13 behind "inherited"; an indent of four
// moves it to 12 behind "object".
std::string Obj(const std::string& keyword, const std::string& name, const std::string& inner = {},
                const std::string& indent = "  ") {
    return indent + keyword + " " + name + ": TX\r\n" + inner + indent + "end\r\n";
}

// Parents do not separate names, but an inline frame does: its Label1 and the form's Label1 may
// stand together, while the frame's own name counts among the form's. Two inherited entries may
// share a name, but a new object may not take the name of an inherited one. Unnamed objects and
// the root's name are not compared. Only ASCII letters match in any case: of the three accented
// names the second and third clash, because they differ just in t and T, while the first starts
// with other bytes.
INSTANTIATE_TEST_SUITE_P(
    Forms, ComponentNamesTest,
    ::testing::Values(
        TNamesCase{"InAnyCase", Obj("object", "Button2") + Obj("object", "BUTTON2"),
                   "duplicate component name: Form1.BUTTON2 repeats Form1.Button2 (line 2, column "
                   "10)",
                   4, 10},
        TNamesCase{"InOtherParents",
                   Obj("object", "Panel1", Obj("object", "Label1", "", "    ")) +
                       Obj("object", "Panel2", Obj("object", "label1", "", "    ")),
                   "duplicate component name: Form1.Panel2.label1 repeats Form1.Panel1.Label1 "
                   "(line 3, column 12)",
                   7, 12},
        TNamesCase{"FramesOwnTheirChildren",
                   Obj("inline", "Frame1", Obj("object", "Label1", "", "    ")) +
                       Obj("object", "Label1"),
                   ""},
        TNamesCase{
            "TheFrameItselfBelongsToTheForm",
            Obj("object", "Frame1") + Obj("inline", "Frame1", Obj("object", "Frame1", "", "    ")),
            "duplicate component name: Form1.Frame1 repeats Form1.Frame1 (line 2, column 10)", 4,
            10},
        TNamesCase{
            "InsideOneFrame",
            Obj("inline", "Frame1",
                Obj("object", "Label1", "", "    ") +
                    Obj("inherited", "Panel1", Obj("object", "Label1", "", "      "), "    ")),
            ""},
        TNamesCase{"InsideOneFrameAtOneLevel",
                   Obj("inline", "Frame1",
                       Obj("object", "Label1", "", "    ") + Obj("object", "Label1", "", "    ")),
                   "duplicate component name: Form1.Frame1.Label1 repeats Form1.Frame1.Label1 "
                   "(line 3, column 12)",
                   5, 12},
        TNamesCase{"TwoInheritedEntriesOfOneComponent",
                   Obj("inherited", "Button1") + Obj("inherited", "Button1"), ""},
        TNamesCase{"NewComponentOfAnInheritedName",
                   Obj("inherited", "Button1") + Obj("object", "Button1"),
                   "duplicate component name: Form1.Button1 repeats Form1.Button1 (line 2, column "
                   "13)",
                   4, 10},
        TNamesCase{"UnnamedObjectsAndTheRootsName",
                   "  object TPanel\r\n  end\r\n  object TPanel\r\n  end\r\n" +
                       Obj("object", "Form1"),
                   ""},
        TNamesCase{"NonAsciiLettersByTheirBytes",
                   Obj("object", "\xC3\x89t\xC3\xA9") + Obj("object", "\xC3\xA9t\xC3\xA9") +
                       Obj("object", "\xC3\xA9T\xC3\xA9"),
                   "duplicate component name: Form1.\xC3\xA9T\xC3\xA9 repeats "
                   "Form1.\xC3\xA9t\xC3\xA9 (line 4, column 10)",
                   6, 10}),
    [](const auto& test) { return std::string(test.param.Name); });

// What a later writer needs: quoted strings as written, escapes in decimal, float literals
// with their kind, integers by value.
TEST(TextFormReaderTest, KeepsStringsAndFloatsAsWritten) {
    // The values stand at the items 2, 4 and 6, each behind the item of its property; item 0 is
    // the object.
    const TFormValues values = test::TextValues("object F: T\n  S = 'it''s' + 'x'#$41 + #13\n"
                                                "  D = -1.50E3d\n  I = -$10\nend\n",
                                                1252);
    ASSERT_EQ(values.Items.size(), 8u);
    // The pieces joined by "+" become one literal: the quoted runs 'it''s' and 'x' merge, the
    // doubled apostrophe stays doubled, and the hexadecimal escape #$41 turns into #65.
    EXPECT_EQ(values.Name(values.Items[2]), "'it''sx'#65#13");
    EXPECT_EQ(values.Items[2].StringForm(), TStringForm::Quoted);
    // The digits stay as written, with the trailing zero and the exponent, since converting them
    // to a number and back could change them. The suffix d is taken off and kept as the float
    // kind.
    EXPECT_EQ(values.Name(values.Items[4]), "-1.50E3");
    EXPECT_EQ(values.Items[4].FloatKind(), TFloatKind::Date);
    EXPECT_EQ(values.Items[6].Int, -16);
    // StringUnits takes the literal apart again: i, t, the apostrophe, s, x, A and the carriage
    // return make seven units. The doubled apostrophe is one unit and counts as quoted, while A
    // remembers that it was written as an escape.
    const std::vector<TStringUnit> units = values.StringUnits(values.Items[2]);
    ASSERT_EQ(units.size(), 7u);
    EXPECT_EQ(units[2], (TStringUnit{u'\'', false}));
    EXPECT_EQ(units[5], (TStringUnit{u'A', true}));
}

// Lending the text changes where the bytes are, never what they are: a string that the text
// holds as the values keep it stays in the text, any other is copied.
TEST(TextFormReaderTest, LentTextGivesTheSameValues) {
    // A value can stay in the text only if it is spelled there exactly as the values keep it:
    // adjoining quoted runs and decimal escapes without leading zeros. #$41 and #065 are kept as
    // #65, and pieces joined by "+" are kept as one literal, so these have to be copied.
    const struct {
        const char* Value;
        bool InText;
    } cases[] = {
        {"'it''s'#13#10'x'", true},
        {"#0", true},
        {"''", true},
        {"'a' +\n    'b'", false},
        {"'a'#$41", false},
        {"#065", false},
        {"'a' + #13", false},
        {"#13 + 'a''b'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        // The other parts of the form have to survive lending too: a name and a class in
        // double-byte 949, a position, a float with a suffix and a set.
        const std::string text = std::string("inherited \xB0\xA1: T\xB0\xA1 [3]\n  S = ") +
                                 c.Value + "\n  F = 1.5d\n  M = [a, b]\nend\n";
        const TCodePage& codePage = TCodePage::Get(949);
        TTextFormReader::TOptions lend;
        // The lent values point into text, so it has to live for as long as they are used.
        lend.LendText = true;
        const TFormValues copied = TTextFormReader::Read(text, codePage);
        const TFormValues lent = TTextFormReader::Read(text, codePage, {}, lend);
        ASSERT_EQ(copied.Items.size(), lent.Items.size());
        // Compares item by item through each object's own accessors, because the bytes behind them
        // lie in different places.
        for (std::size_t k = 0; k < copied.Items.size(); ++k) {
            EXPECT_EQ(copied.Items[k].Kind, lent.Items[k].Kind);
            EXPECT_EQ(copied.Items[k].Sub, lent.Items[k].Sub);
            EXPECT_EQ(copied.Name(copied.Items[k]), lent.Name(lent.Items[k]));
            EXPECT_EQ(copied.Name2(copied.Items[k]), lent.Name2(lent.Items[k]));
            EXPECT_EQ(copied.ChildPos(copied.Items[k]), lent.ChildPos(lent.Items[k]));
        }
        // The names are B0 A1 in the text but come out as UTF-8, EA B0 80, so lending must not
        // hand out the raw bytes of a name that needs decoding.
        EXPECT_EQ(lent.Name(lent.Items[0]), "T\xEA\xB0\x80");
        EXPECT_EQ(lent.Name2(lent.Items[0]), "\xEA\xB0\x80");
        EXPECT_EQ(lent.ChildPos(lent.Items[0]), 3);
        // Whether the string was lent shows in its address: the view starts inside the buffer of
        // text, or in storage of the values' own.
        const std::string_view string = lent.Bytes(lent.Items[2]);
        EXPECT_EQ(string.data() >= text.data() && string.data() < text.data() + text.size(),
                  c.InText);
    }
}

} // namespace
} // namespace vesk
