#include "ConvertDfmToText.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::TFormBuilder;

// "ＭＳ Ｐゴシック" in code page 932.
const std::string FontName932 = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

// A root whose properties hold a long binary block and a list before Font.Charset (the
// search skips them, and any property Before) and the Japanese font name, and a child that
// names another character set.
std::string FormNaming(const std::string& charsetValue, const std::string& fontName = FontName932,
                       const std::string& before = {}) {
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .Raw(before)
        .Prop("Icon.Data")
        .Binary(std::string(5000, '\x06'))
        .Prop("Items")
        .Byte(vaList)
        .String("x")
        .End()
        .Prop("Font.Charset")
        .Raw(charsetValue)
        .Prop("Font.Name")
        .String(fontName)
        .End()
        .Object("TLabel", "Label1")
        .Prop("Font.Charset")
        .Ident("GREEK_CHARSET")
        .End()
        .End()
        .End();
}

// Gives the value bytes alone, kind and length included, through the builder's conversion to
// std::string.
std::string Ident(const std::string& name) {
    return TFormBuilder().Ident(name);
}

struct TCharsetCase {
    const char* Name;
    std::string Form;
    unsigned CodePage; // 0: none named
};

void PrintTo(const TCharsetCase& c, std::ostream* os) {
    *os << c.Name;
}

class FormCharsetTest : public ::testing::TestWithParam<TCharsetCase> {};

// The lookup reads ahead in the stream, so it must return to position 0 for the conversion to
// start there. A null result counts as code page 0.
TEST_P(FormCharsetTest, FindsTheRootsCharsetAndKeepsThePosition) {
    const TCharsetCase& c = GetParam();
    TMemoryStream stream(c.Form);
    const TFormCharset* charset = RootFormCharset(stream);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(charset ? charset->CodePage : 0u, c.CodePage);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormCharsetTest,
    ::testing::Values(
        TCharsetCase{"ByName", FormNaming(Ident("SHIFTJIS_CHARSET")), 932},
        TCharsetCase{"ByNameInAnyCase", FormNaming(Ident("Russian_Charset")), 1251},
        TCharsetCase{"OtherSpellingOfHangeul", FormNaming(Ident("HANGUL_CHARSET")), 949},
        TCharsetCase{"ByNumber", FormNaming(TFormBuilder().Int16(136)), 950},
        TCharsetCase{"Ansi", FormNaming(TFormBuilder().Int8(0)), 1252},
        TCharsetCase{"DefaultNamesNone", FormNaming(Ident("DEFAULT_CHARSET")), 0},
        TCharsetCase{"UnknownNumber", FormNaming(TFormBuilder().Int8(3)), 0},
        TCharsetCase{"OtherKind", FormNaming(TFormBuilder().String("SHIFTJIS_CHARSET")), 0},
        TCharsetCase{"OnlyAChildNamesOne", test::FormWithProperty("Left", "\x02\x01"), 0},
        // Kind bytes with the top bit set read as their low seven bits' kind where the
        // writer reads them so: an identifier and a list.
        TCharsetCase{"AfterAHighBitIdentifier",
                     FormNaming(Ident("SHIFTJIS_CHARSET"), FontName932,
                                TFormBuilder().Prop("Cursor").Byte(0x87).Name("crDrag").Bytes()),
                     932},
        TCharsetCase{"AfterAHighBitList",
                     FormNaming(Ident("SHIFTJIS_CHARSET"), FontName932,
                                TFormBuilder().Prop("Lines").Byte(0x81).Int8(1).End().Bytes()),
                     932},
        TCharsetCase{"TruncatedBeforeIt", FormNaming(Ident("SHIFTJIS_CHARSET")).substr(0, 100), 0},
        TCharsetCase{"NotAForm", "object Form1: TForm1\r\nend\r\n", 0}));

// The character sets a conversion warns of, as "NAME" for the root's and "NAME for Object".
std::string Mismatches(const TTextFindings& findings) {
    std::string text;
    for (const TNamedCharset& named : findings.MismatchedCharsets())
        text += std::string(text.empty() ? "" : ", ") + named.Charset->Name +
                (named.Object.empty() ? "" : " for " + named.Object);
    return text;
}

TDfmText Convert(const std::string& bytes, TTextOptions options) {
    TMemoryStream input(bytes);
    return ConvertDfmToText(input, options);
}

TEST(FormCharsetTest, AutoReadsTheFormInItsCodePageAndMismatchNeedsTextTheCodePageChanges) {
    const std::string form = FormNaming(Ident("SHIFTJIS_CHARSET"));
    const std::string name932 = "#65325#65331' '#65328#12468#12471#12483#12463"; // ＭＳ Ｐゴシック

    const TDfmText asked = Convert(form, {1252, false, TStringMode::Bytes});
    EXPECT_EQ(asked.Findings().CodePage, 1252u);
    EXPECT_NE(asked.Bytes().find("Font.Name = #130'l'#130'r '#130'o'#131'S'"), std::string::npos);
    ASSERT_TRUE(asked.Findings().FormCharset);
    EXPECT_STREQ(asked.Findings().FormCharset->Name, "SHIFTJIS_CHARSET");
    EXPECT_EQ(Mismatches(asked.Findings()), "SHIFTJIS_CHARSET, GREEK_CHARSET for Label1");

    // Auto takes the root's character set; the child's other one is still warned of.
    const TDfmText automatic = Convert(form, {1252, true, TStringMode::Bytes});
    EXPECT_EQ(automatic.Findings().CodePage, 932u);
    EXPECT_NE(automatic.Bytes().find("Font.Name = " + name932), std::string::npos);
    EXPECT_EQ(Mismatches(automatic.Findings()), "GREEK_CHARSET for Label1");

    // Without a form charset, auto falls back to the code page asked for.
    const TDfmText fallback =
        Convert(FormNaming(Ident("DEFAULT_CHARSET")), {1251, true, TStringMode::Bytes});
    EXPECT_EQ(fallback.Findings().CodePage, 1251u);
    EXPECT_EQ(Mismatches(fallback.Findings()), "GREEK_CHARSET for Label1");

    // Only ASCII text: the code page changes nothing, so nothing is said.
    EXPECT_FALSE(Convert(FormNaming(Ident("SHIFTJIS_CHARSET"), "MS Gothic"),
                         {1252, false, TStringMode::Bytes})
                     .Findings()
                     .CharsetMismatch());
}

// Every object's fonts count, each code page once, by name or number, in collection items
// and under other font properties too; the code page used is no mismatch.
TEST(FormCharsetTest, ChildObjectsCharsetsAreWarnedOfEachOnce) {
    const std::string form = TFormBuilder::WithHeader()
                                 .Object("TForm1", "Form1")
                                 .Prop("Caption")
                                 .String("\xC8")
                                 .End()
                                 .Object("TLabel", "Label1")
                                 .Prop("Font.Charset")
                                 .Ident("RUSSIAN_CHARSET")
                                 .End()
                                 .End()
                                 .Object("TLabel", "Label2")
                                 .Prop("Font.Charset")
                                 .Int16(204)
                                 .End()
                                 .End()
                                 .Object("TDBGrid", "Grid1")
                                 .Prop("TitleFont.Charset")
                                 .Ident("ANSI_CHARSET")
                                 .Prop("Columns")
                                 .Byte(vaCollection)
                                 .Byte(vaList)
                                 .Prop("Title.Font.Charset")
                                 .Int16(161)
                                 .End()
                                 .End()
                                 .End()
                                 .End()
                                 .End();
    EXPECT_EQ(Mismatches(Convert(form, {1252, false, TStringMode::Bytes}).Findings()),
              "RUSSIAN_CHARSET for Label1, GREEK_CHARSET for Grid1");
    EXPECT_EQ(Mismatches(Convert(form, {1251, true, TStringMode::Bytes}).Findings()),
              "ANSI_CHARSET for Grid1, GREEK_CHARSET for Grid1");
}

} // namespace
} // namespace vesk
