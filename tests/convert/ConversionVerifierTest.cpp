// The check that a converted text holds what the binary form held: silent on the writer's own
// output, loud on an altered text and on forms whose names the text form cannot hold.
#include "ConversionVerifier.h"
#include "CodePage.h"
#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::FormWithProperty;
using test::Hex;
using test::TFormBuilder;

const std::string Prefix = "Cannot convert file \"F.dfm\": ";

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

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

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

struct TAlteration {
    const char* Name;
    std::string From, To;
    std::string Error;
};

void PrintTo(const TAlteration& c, std::ostream* os) {
    *os << c.Name;
}

class AlteredTextTest : public ::testing::TestWithParam<TAlteration> {};

TEST_P(AlteredTextTest, NamesTheFirstDifference) {
    const std::string text = test::ConvertBytes(Form, 1252);
    ASSERT_EQ(VerifyError(Form, text), "");
    EXPECT_EQ(VerifyError(Form, Replace(text, GetParam().From, GetParam().To)),
              Prefix + GetParam().Error);
}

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
    const std::string text = test::ConvertBytes(GetParam().Binary, 1252);
    EXPECT_EQ(VerifyError(GetParam().Binary, text),
              Prefix + "the text form cannot hold this form: " + GetParam().Reason);
}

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
    for (const auto& [binary, alter] : {std::pair{Form, true}, std::pair{unwritable, false}}) {
        test::WriteFileBytes(file, binary);
        TConvertFileOptions options;
        if (alter)
            options.AlterCheckedText = [](std::string& text) {
                text = Replace(text, "'OK'", "'Ok'");
            };
        options.Backup = true;
        options.Text.CodePage = 1252;
        try {
            ConvertDfmFile(file, options);
            ADD_FAILURE() << "converted";
        } catch (const EVerifyError& e) {
            EXPECT_EQ(e.Message().rfind("Cannot convert file \"" + file.string() + "\": ", 0), 0u)
                << e.Message();
        }
        EXPECT_EQ(test::ReadFileBytes(file), binary);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);

        options.VerifyText = false;
        EXPECT_EQ(ConvertDfmFile(file, options), dfBinary);
        EXPECT_EQ(test::ReadFileBytes(file), test::ConvertBytes(binary, 1252));
        std::filesystem::remove(dir / "Unit1.dfm.bak");
    }
}

} // namespace
} // namespace vesk
