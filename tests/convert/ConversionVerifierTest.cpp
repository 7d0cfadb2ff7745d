// The check that a converted text holds what the binary form held: silent on the writer's own
// output, loud on an altered text and on forms whose names the text form cannot hold.
#include "ConversionVerifier.h"
#include "BinaryFormReader.h"
#include "CodePage.h"
#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "FormComparer.h"
#include "HexText.h"
#include "MemoryStream.h"
#include "TestSupport.h"
#include "TextFormReader.h"

#include <gtest/gtest.h>

#include <cctype>

namespace vesk {
namespace {

using test::FormWithProperty;
using test::Hex;
using test::TFormBuilder;

// The file name in it must stay the one that VerifyError passes to Verify, because the expected
// messages are compared whole.
const std::string Prefix = "Cannot convert file \"F.dfm\": ";

// An empty result means that Verify accepted the text. Only EVerifyError is turned into a message;
// any other exception leaves the function and fails the calling test, so a plain read error cannot
// pass for a verdict.
std::string VerifyError(const std::string& binary, const std::string& text,
                        unsigned codePage = 1252) {
    try {
        TMemoryStream input(binary);
        TConversionVerifier::Verify(input, text, TCodePage::Get(codePage), "F.dfm");
        return "";
    } catch (const EVerifyError& e) {
        return e.Message();
    }
}

// Changes only the first occurrence. A passage that is not found records a test failure and
// returns the text unchanged, so a change in the writer's layout is reported here.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE does not stop the function, and replace called with npos would throw
    // std::out_of_range, hence the second look at the position.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The sum is the double 0.30000000000000004, yet its text is 0.300000000000000000, so this form
// also checks that digits the writer drops do not count as a difference. The first End after an
// object's properties closes its property list; the last three close the child lists of button,
// panel and form.
const std::string Form = TFormBuilder::WithHeader()
                             .Object("TForm1", "Form1")
                             .Prop("Caption")
                             .String("Hello")
                             .Prop("Width")
                             .Double(21, 0.1 + 0.2)
                             .End()
                             .Object("TPanel", "Panel1")
                             .End()
                             .Object("TButton", "Button1")
                             .Prop("Caption")
                             .String("OK")
                             .End()
                             .End()
                             .End()
                             .End();

// One edit to the converted text of Form and the message it must cause. From has to occur in that
// text, and Error leaves out the common Prefix.
struct TAlteration {
    const char* Name;
    std::string From, To;
    std::string Error;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a case would be listed as raw bytes.
void PrintTo(const TAlteration& c, std::ostream* os) {
    *os << c.Name;
}

class AlteredTextTest : public ::testing::TestWithParam<TAlteration> {};

TEST_P(AlteredTextTest, NamesTheFirstDifference) {
    const std::string text = test::ConvertBytes(Form, 1252);
    // The unaltered text has to pass first; otherwise the message compared next could stem from
    // something other than the edit.
    ASSERT_EQ(VerifyError(Form, text), "");
    EXPECT_EQ(VerifyError(Form, Replace(text, GetParam().From, GetParam().To)),
              Prefix + GetParam().Error);
}

// With the button gone, the reader meets the end of Panel1 where the binary form has an object,
// hence "was written as end". In Unreadable the second Width follows two blanks, five letters and
// one more blank, so it starts at column 9. The case names become parts of test names and must be
// unique, without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, AlteredTextTest,
    ::testing::Values(
        TAlteration{"NestedString", "'OK'", "'Ok'",
                    "the text written differs from the binary form at "
                    "Form1.Panel1.Button1.Caption: 'OK' was written as 'Ok'"},
        TAlteration{"FloatBeyondTheWritersDigits", "0.300000000000000000", "0.300000000000000100",
                    "the text written differs from the binary form at Form1.Width: "
                    "0.300000000000000000 was written as 0.300000000000000100"},
        TAlteration{"MissingObject",
                    "    object Button1: TButton\r\n      Caption = 'OK'\r\n"
                    "    end\r\n",
                    "",
                    "the text written differs from the binary form at Form1.Panel1.Button1: "
                    "object Button1: TButton was written as end"},
        TAlteration{"Unreadable", "  Width", "  Width Width",
                    "the text written does not read back: Line 3, column 9: "
                    "expected \"=\" but found \"Width\""}),
    [](const auto& test) { return std::string(test.param.Name); });

struct TUnwritable {
    const char* Name;
    std::string Binary;
    std::string Reason;
};

void PrintTo(const TUnwritable& c, std::ostream* os) {
    *os << c.Name;
}

class UnwritableTest : public ::testing::TestWithParam<TUnwritable> {};

// Refused before the text is even read, whatever the text says.
TEST_P(UnwritableTest, IsRefusedWithTheReason) {
    // The text is the converter's own output, so conversion must succeed on these forms and the
    // refusal can come only from Verify.
    const std::string text = test::ConvertBytes(GetParam().Binary, 1252);
    EXPECT_EQ(VerifyError(GetParam().Binary, text),
              Prefix + "the text form cannot hold this form: " + GetParam().Reason);
}

// INF is spelled like an identifier but is also a float literal, and End matches the keyword "end"
// despite its capital. The bytes E3 81 82 are U+3042, for which code page 1252 has no character. A
// control character is shown as #9 in the message, and the class name of the root is reported
// without an enclosing object.
INSTANTIATE_TEST_SUITE_P(
    Forms, UnwritableTest,
    ::testing::Values(
        TUnwritable{"ControlCharacterInName", FormWithProperty("Cap\ttion", Hex("02 01")),
                    "the property name \"Cap#9tion\" in Form1 is not an identifier"},
        TUnwritable{"EmptyClassName",
                    TFormBuilder::WithHeader().Object("", "Form1").End().End().Bytes(),
                    "the class name \"\" is not an identifier"},
        TUnwritable{"IdentifierWithBlank", FormWithProperty("Align", Hex("07 03") + "a b"),
                    "the identifier value \"a b\" in Form1 is not an identifier"},
        TUnwritable{"IdentifierReadAsFloat", FormWithProperty("Align", Hex("07 03") + "INF"),
                    "the identifier value \"INF\" in Form1 is not an identifier"},
        TUnwritable{"KeywordAsPropertyName", FormWithProperty("End", Hex("02 01")),
                    "the property name \"End\" in Form1 is not an identifier"},
        TUnwritable{"SetMemberOutsideTheCodePage",
                    FormWithProperty("Style", Hex("0B 03 E3 81 82 00")),
                    "the set member \"\xE3\x81\x82\" in Form1 is not an identifier in code page "
                    "1252"}),
    [](const auto& test) { return std::string(test.param.Name); });

// The check runs inside the in-place conversion: a difference leaves the file as it was, with
// no backup and no temporary file; without the check the same file converts.
TEST(VerifiedConversionTest, ADifferenceLeavesTheFileAndNoVerifyConvertsIt) {
    test::TTempDir dir;
    const auto file = dir / "Unit1.dfm";
    const std::string unwritable = FormWithProperty("Align", Hex("07 03") + "a b");
    // The first form can be written and is made to differ through the hook; the second needs no
    // edit, since its identifier contains a blank.
    for (const auto& [binary, alter] : {std::pair{Form, true}, std::pair{unwritable, false}}) {
        test::WriteFileBytes(file, binary);
        TConvertFileOptions options;
        if (alter)
            options.AlterCheckedText = [](std::string& text) {
                text = Replace(text, "'OK'", "'Ok'");
            };
        // Backups are switched on so that one left behind by a refused conversion would be counted
        // among the directory entries.
        options.Backup = true;
        options.Text.CodePage = 1252;
        try {
            ConvertDfmFile(file, options);
            ADD_FAILURE() << "converted";
        } catch (const EVerifyError& e) {
            // A search with rfind from position 0 can match only at the start, so this tests the
            // beginning of the message and leaves the reason open.
            EXPECT_EQ(e.Message().rfind("Cannot convert file \"" + file.string() + "\": ", 0), 0u)
                << e.Message();
        }
        EXPECT_EQ(test::ReadFileBytes(file), binary);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);

        // The same options run again with only the check switched off. In the first round the hook
        // is still set, yet the file must receive the unaltered text.
        options.VerifyText = false;
        EXPECT_EQ(ConvertDfmFile(file, options), dfBinary);
        EXPECT_EQ(test::ReadFileBytes(file), test::ConvertBytes(binary, 1252));
        // The successful conversion has left a backup, and the next round again expects a single
        // directory entry.
        std::filesystem::remove(dir / "Unit1.dfm.bak");
    }
}

// Blocks are compared piece by piece as the text is read; what a difference shows must be what
// the comparison of the whole value sequences shows, wherever it falls against the pieces.
std::string Bytes(std::size_t n, unsigned seed) {
    // Neighbouring bytes differ by 16 or 17 modulo 256, so a shift by one byte shows at once. The
    // values repeat after 2048 bytes, as 2048 * 131 / 8 is a multiple of 256. Taking out 4096
    // bytes therefore leaves the same values in the same places, and only the length differs.
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
    return bytes;
}

// For DigitOf, Data is block 0 and the two blocks in the list Pictures are 1 and 2. The 10000
// bytes make two pieces of 4096 and a rest of 1808. Byte(1) opens the list and Byte(0) closes it.
const std::string Blocks = TFormBuilder::WithHeader()
                               .Object("TForm1", "Form1")
                               .Prop("Data")
                               .Binary(Bytes(10000, 1))
                               .Prop("Pictures")
                               .Byte(1)
                               .Binary(Bytes(5000, 2))
                               .Binary(Bytes(40, 3))
                               .Byte(0)
                               .End()
                               .End();

// Where the digits of byte Index of the block'th block begin.
std::size_t DigitOf(const std::string& text, int block, std::size_t index) {
    std::size_t at = 0;
    for (int b = 0; b <= block; ++b)
        at = text.find('{', at) + 1;
    // Only hexadecimal digits are counted, so line breaks and indentation are passed over. For
    // index 17 the loop passes 34 digits and returns the position of the next one. The block and
    // the index must exist in the text, as neither is checked.
    for (std::size_t digits = 0;; ++at)
        if (std::isxdigit(static_cast<unsigned char>(text[at])) && digits++ == 2 * index) return at;
}

struct TBlockChange {
    const char* Name;
    int Block;
    std::size_t Index;
    std::size_t Remove; // digits taken away from the byte on (the line breaks stay)
    const char* Insert; // digits put there
};

void PrintTo(const TBlockChange& c, std::ostream* os) {
    *os << c.Name;
}

// These are 4200 bytes of 0x55, more than one piece. The case keeps only a pointer to the
// characters, so the string must outlive the tests, which namespace scope ensures.
const std::string LongerByAPiece(2 * 4200, '5');

class AlteredBlockTest : public ::testing::TestWithParam<TBlockChange> {};

TEST_P(AlteredBlockTest, ShowsWhatTheWholeComparisonShows) {
    const std::string text = test::ConvertBytes(Blocks, 1252);
    ASSERT_EQ(VerifyError(Blocks, text), "");
    std::string altered = text;
    const std::size_t at = DigitOf(text, GetParam().Block, GetParam().Index);
    // Erasing moves the following character to p, so p advances only over characters that stay.
    for (std::size_t removed = 0, p = at; removed < GetParam().Remove;)
        if (std::isxdigit(static_cast<unsigned char>(altered[p]))) {
            altered.erase(p, 1);
            ++removed;
        } else {
            ++p;
        }
    // The position still holds, because everything removed lay at or behind it.
    altered.insert(at, GetParam().Insert);
    TMemoryStream input(Blocks);
    // Both forms are read whole and compared to get the expected message, so the cases carry none
    // of their own. The altered text must still be readable for this.
    const auto difference =
        TFormComparer::Compare(TBinaryFormReader::Read(input, TCodePage::Get(1252)),
                               TTextFormReader::Read(altered, TCodePage::Get(1252)));
    // An edit that left the values equal stops here, before the empty optional would be
    // dereferenced.
    ASSERT_TRUE(difference);
    EXPECT_EQ(VerifyError(Blocks, altered),
              Prefix + "the text written differs from the binary form at " + difference->Path +
                  ": " + difference->ValueA + " was written as " + difference->ValueB);
}

// The indexes lie on both sides of the border at 4096 and, with 9000, behind the one at 8192.
// SecondInAList turns the byte 16 into 06. EmptiedBlockInAList takes all 80 digits of a block of
// 40 bytes. LongerByTwoBytes inserts before the last byte, so a byte differs before the lengths
// do.
INSTANTIATE_TEST_SUITE_P(Blocks, AlteredBlockTest,
                         ::testing::Values(TBlockChange{"FirstByte", 0, 0, 1, "F"},
                                           TBlockChange{"LastOfTheFirstPiece", 0, 4095, 2, "00"},
                                           TBlockChange{"FirstOfTheSecondPiece", 0, 4096, 1, "F"},
                                           TBlockChange{"InTheLastPiece", 0, 9000, 2, "A5"},
                                           TBlockChange{"LastByte", 0, 9999, 2, "00"},
                                           TBlockChange{"ShorterByAByte", 0, 9999, 2, ""},
                                           TBlockChange{"ShorterByAPiece", 0, 5000, 8192, ""},
                                           TBlockChange{"LongerByTwoBytes", 0, 9999, 0, "ABCD"},
                                           TBlockChange{"ShiftedByAByte", 0, 100, 0, "00"},
                                           TBlockChange{"SecondInAList", 2, 17, 1, "0"},
                                           TBlockChange{"EmptiedBlockInAList", 2, 0, 80, ""},
                                           TBlockChange{"LongerByAPiece", 0, 7000, 0,
                                                        LongerByAPiece.c_str()}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(AlteredBlockTest, ShowsTheLineOfSixteenBytesThatDiffers) {
    const std::string text = test::ConvertBytes(Blocks, 1252);
    std::string altered = text;
    // The writer puts 32 bytes on a line, so byte 4100 is the fifth of its line and its two digits
    // stand side by side.
    altered.replace(DigitOf(text, 0, 4100), 2, "FF");
    const std::string expected = Bytes(10000, 1);
    // The message shows sixteen bytes starting at a multiple of 16. Byte 4100 falls into the group
    // from 4096, at index 4.
    std::string line = expected.substr(4096, 16);
    line[4] = '\xFF';
    std::string from, to;
    AppendHex(from, expected.substr(4096, 16));
    AppendHex(to, line);
    EXPECT_EQ(VerifyError(Blocks, altered),
              Prefix + "the text written differs from the binary form at Form1.Data: {... " + from +
                  " ...} (10000 bytes, from byte 4096) was written as {... " + to +
                  " ...} (10000 bytes, from byte 4096)");
}

// The text is compared while it is read; a difference found before a fault further on still
// gives way to the fault, as the whole text was read first before.
TEST(AlteredTextTest, AFaultAfterADifferenceIsReportedAsTheFault) {
    const std::string text = Replace(test::ConvertBytes(Form, 1252), "'Hello'", "'Hallo'");
    EXPECT_EQ(VerifyError(Form, text + "junk"),
              Prefix + "the text written does not read back: Line 10, column 1: expected nothing "
                       "after the last \"end\" but found \"junk\"");
}

} // namespace
} // namespace vesk
