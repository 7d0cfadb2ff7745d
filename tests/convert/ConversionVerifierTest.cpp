// The check that a converted text holds what the binary form held: silent on the writer's own
// output, loud on an altered text and on forms whose names the text form cannot hold.
#include "ConversionVerifier.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::FormWithProperty;
using test::Hex;
using test::TFormBuilder;

std::string VerifyError(const std::string& binary, const std::string& text,
                        unsigned codePage = 1252) {
    try {
        TConversionVerifier::Verify(binary, text, TCodePage::Get(codePage), "F.dfm");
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
    EXPECT_EQ(VerifyError(Form, Replace(text, GetParam().From, GetParam().To)), GetParam().Error);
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
                    "the text written does not read back: File \"F.dfm\", line 3, column 9: "
                    "expected \"=\" but found \"Width\""}),
    [](const auto& info) { return std::string(info.param.Name); });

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
              "the text form cannot hold this form: " + GetParam().Reason);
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
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace vesk
