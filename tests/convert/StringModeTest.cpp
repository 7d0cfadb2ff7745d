/*
 * Converts small forms built in memory and checks how their strings and set members are written in
 * the three string modes, and that each text leads back to its form. A case's value goes into a
 * one-property form, Convert turns it into text in the mode asked for, and the result is compared
 * with literal text and with the counts in Findings(). The same cases then go through
 * TConversionVerifier, and the set member cases also through the text reader and back through
 * ConvertTextToDfm. The case tables stand below the tests that run on them.
 */
#include "ConversionVerifier.h"
#include "ConvertDfmToText.h"
#include "ConvertTextToDfm.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"
#include "TextFormReader.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::FormWithProperty;
using test::TextWithProperty;
using test::TFormBuilder;

// The UTF-8 byte-order mark. The tests put it before the expected text themselves, because it is
// due only when the text is written as UTF-8 and holds a non-ASCII character.
const std::string Bom = "\xEF\xBB\xBF";

// Makes its own stream over the form on each call, so a test can convert one form in several modes
// and every conversion starts at the first byte.
TDfmText Convert(const std::string& form, unsigned codePage, TStringMode mode) {
    TMemoryStream input(form);
    return ConvertDfmToText(input, TCodePage::Get(codePage), mode);
}

// The kind byte and payload of an 8-bit string. The bytes are meant in the code page of the case
// that uses them, so "\xC8" is one letter in 1251 and another in 1252.
std::string Str(const std::string& bytes) {
    return TFormBuilder().String(bytes);
}

// One property value and the text expected for it in each mode. The texts are the value alone, as
// it stands behind "Caption = "; TextWithProperty adds the form around it.
struct TModeCase {
    const char* Name;
    unsigned CodePage;
    std::string ValueBytes; // kind byte and payload
    std::string BytesText, UnicodeText, Utf8Text;
    // Counts the characters whose bytes-mode escape has another number than the Unicode character.
    // Of the bytes 80 93 94 97 9F 81 in 1252 five count, from #128 against #8364 to #159 against
    // #376; 81 is #129 in both and does not.
    std::size_t Differing; // in bytes mode
    // A byte that forms no character of the code page: the Unicode modes cannot give it back,
    // so their check refuses the text.
    bool BytesOnly = false;
};

// googletest finds this function by the argument's type and prints the name in place of a dump of
// the struct's bytes.
void PrintTo(const TModeCase& c, std::ostream* os) {
    *os << c.Name;
}

class StringModeTest : public ::testing::TestWithParam<TModeCase> {};

TEST_P(StringModeTest, WritesEachModeAndCountsWhatReadsDifferently) {
    const TModeCase& c = GetParam();
    const std::string form = FormWithProperty("Caption", c.ValueBytes);
    const TDfmText bytes = Convert(form, c.CodePage, TStringMode::Bytes);
    EXPECT_EQ(bytes.Bytes(), TextWithProperty("Caption", c.BytesText));
    EXPECT_EQ(bytes.Findings().DifferingCharacters, c.Differing);

    // The Unicode modes write the character itself, as an escape or as UTF-8, so nothing may be
    // counted as reading differently, whatever bytes mode counted for the same value.
    const TDfmText unicode = Convert(form, c.CodePage, TStringMode::Unicode);
    EXPECT_EQ(unicode.Bytes(), TextWithProperty("Caption", c.UnicodeText));
    EXPECT_EQ(unicode.Findings().DifferingCharacters, 0u);

    const TDfmText utf8 = Convert(form, c.CodePage, TStringMode::Utf8);
    const std::string text = TextWithProperty("Caption", c.Utf8Text);
    // The mark depends on the finished text, not on the mode alone: the case "Ascii" gives
    // 'it'#39's'#13#10 in utf8 mode too and must come without it.
    EXPECT_EQ(utf8.Bytes(), (IsAscii(text) ? "" : Bom) + text);
    EXPECT_EQ(utf8.Findings().DifferingCharacters, 0u);
}

// The check of an in-place conversion reads each mode's text back as its mode means it.
TEST_P(StringModeTest, EachModesTextPassesTheConversionCheck) {
    const TModeCase& c = GetParam();
    const std::string form = FormWithProperty("Caption", c.ValueBytes);
    for (const TStringMode mode : {TStringMode::Bytes, TStringMode::Unicode, TStringMode::Utf8}) {
        const TDfmText text = Convert(form, c.CodePage, mode);
        // A new stream for each mode, so that no check starts where the one before it stopped
        // reading.
        TMemoryStream binary(form);
        const auto verify = [&] {
            TConversionVerifier::Verify(binary, text.Bytes(), TCodePage::Get(c.CodePage), "F.dfm",
                                        mode);
        };
        // For the lone lead byte B0 in 949 all three modes write 'a'#176. Bytes mode takes #176
        // for the byte B0 again, but in the other two it means the character U+00B0, which is not
        // that byte, so the check has to throw.
        if (c.BytesOnly && mode != TStringMode::Bytes)
            EXPECT_THROW(verify(), EVerifyError) << StringModeName(mode);
        else
            EXPECT_NO_THROW(verify()) << StringModeName(mode);
    }
}

std::u16string Units(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

// Bytes mode writes a Unicode string's character below 256 as its escape, which IDEs before
// Unicode and --to-binary take for that byte of the code page: counted where the byte is
// another character there (or the lead of one), never in the Unicode modes.
TEST(StringModeByteReadTest, CountsUnicodeCharactersThatReadBackAsOtherBytes) {
    // E9 and FF are the same letters in 1252 and as Unicode characters, so they count 0 there, but
    // they are other letters in 1251 and count 2. U+0080 counts in 1252 because the byte 80 is the
    // euro sign there, while U+20AC beside it is above 255 and does not. U+00B0 counts in 949,
    // where B0 is a lead byte.
    const struct {
        const char* Name;
        unsigned CodePage;
        std::string ValueBytes;
        std::size_t ByteRead;
    } cases[] = {
        {"LatinInItsOwnCodePage", 1252, TFormBuilder().WString(Units({'c', 0xE9, 0xFF})), 0},
        {"LatinInCyrillic", 1251, TFormBuilder().WString(Units({'c', 0xE9, 0xFF})), 2},
        {"Cp1252WordsAreOtherCharacters", 1252, TFormBuilder().WString(Units({0x80, 0x20AC})), 1},
        {"LeadByteIn949", 949,
         TFormBuilder().Utf8String("\xC2\xB0"
                                   "C"),
         1},
        {"AboveByteValues", 1251, TFormBuilder().WString(Units({0x418, 0x430})), 0},
        {"EightBitStringsAreNotCounted", 1251, Str("\xC8\xE0"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string form = FormWithProperty("Caption", c.ValueBytes);
        EXPECT_EQ(Convert(form, c.CodePage, TStringMode::Bytes).Findings().ByteReadCharacters,
                  c.ByteRead);
        // An escape in these modes names a character and not a byte, so the same values must count
        // 0 here.
        for (const TStringMode mode : {TStringMode::Unicode, TStringMode::Utf8})
            EXPECT_EQ(Convert(form, c.CodePage, mode).Findings().ByteReadCharacters, 0u);
    }
}

// Each case gives the name, the code page, the value, its text in bytes, unicode and utf8 mode,
// and the differing count. Double-byte characters are written by their Unicode number in bytes
// mode too: in 932 the bytes B1 82 A0 give #177#12354, where only the single byte B1 differs from
// its character, #65393, so the count is 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, StringModeTest,
    ::testing::Values(
        TModeCase{"Ascii", 1252, Str("it's\r\n"), "'it'#39's'#13#10", "'it'#39's'#13#10",
                  "'it'#39's'#13#10", 0},
        TModeCase{"Cp1252Bytes128To159", 1252, Str("\x80 \x93x\x94\x97\x9F\x81"),
                  "#128' '#147'x'#148#151#159#129", "#8364' '#8220'x'#8221#8212#376#129",
                  "'\u20AC \u201Cx\u201D\u2014\u0178'#129", 5},
        TModeCase{"Cp1252Bytes160To255", 1252, Str("caf\xE9 \xA0\xFF"), "'caf'#233' '#160#255",
                  "'caf'#233' '#160#255", "'caf\u00E9 \u00A0\u00FF'", 0},
        TModeCase{"Cp1251", 1251, Str("\xC8\xE0 1"), "#200#224' 1'", "#1048#1072' 1'",
                  "'\u0418\u0430 1'", 2},
        TModeCase{"Cp1250", 1250, Str("\x8A\xE8\xE9"), "#138#232#233", "#352#269#233",
                  "'\u0160\u010D\u00E9'", 2},
        TModeCase{"Cp932KatakanaAndDoubleByte", 932, Str("\xB1\x82\xA0"), "#177#12354",
                  "#65393#12354", "'\uFF71\u3042'", 1},
        TModeCase{"Cp949DoubleByte", 949, Str("\xB0\xA1'"), "#44032#39", "#44032#39", "'\uAC00'#39",
                  0},
        TModeCase{"Cp949LeadByteAtTheEndKeepsItsValue", 949, Str("a\xB0"), "'a'#176", "'a'#176",
                  "'a'#176", 0, true},
        TModeCase{"LongStringKeepsTheRule", 1251, TFormBuilder().LString(std::string(65, '\xE0')),
                  "\r\n    " +
                      [] {
                          // 65 characters are one more than a line takes, so the value starts on a
                          // line of its own, breaks after 64 with " +" and puts the last one on
                          // the next line.
                          std::string s;
                          for (int i = 0; i < 64; ++i)
                              s += "#224";
                          return s;
                      }() +
                      " +\r\n    #224",
                  "\r\n    " +
                      [] {
                          // The break counts characters and not columns: 64 escapes of five
                          // columns each fill 320 columns and still stay on one line.
                          std::string s;
                          for (int i = 0; i < 64; ++i)
                              s += "#1072";
                          return s;
                      }() +
                      " +\r\n    #1072",
                  "\r\n    '" +
                      [] {
                          // In quotes the break falls after the same 64 characters, though each
                          // letter takes two bytes in UTF-8. The quote closes before " +" and
                          // opens again on the next line.
                          std::string s;
                          for (int i = 0; i < 64; ++i)
                              s += "\u0430";
                          return s;
                      }() +
                      "' +\r\n    '\u0430'",
                  65},
        TModeCase{"Utf16StringsAndSurrogates", 1252,
                  TFormBuilder().WString(Units({0x41F, 0xD83D, 0xDE00, 0xD800, 'a', 0xDC00})),
                  "#1055#55357#56832#55296'a'#56320", "#1055#55357#56832#55296'a'#56320",
                  "'\u041F\U0001F600'#55296'a'#56320", 0},
        TModeCase{"Utf8StringValue", 1252, TFormBuilder().Utf8String("\xC3\xA9t\xC3\xA9"),
                  "#233't'#233", "#233't'#233", "'\u00E9t\u00E9'", 0},
        // Invisible characters that reorder or hide text are escapes in the readable text too;
        // the classic modes keep DEL in quotes. The marks U+200E and U+200F stay readable.
        TModeCase{"InvisibleCharactersUtf8", 1252,
                  TFormBuilder().WString(Units({0x7F, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C,
                                                0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069, 'a',
                                                0x2027, 0x202F, 0x2065, 0x206A, 0x200E})),
                  "'\x7F'#8232#8233#8234#8235#8236#8237#8238#8294#8295#8296#8297'a'#8231#8239#8293"
                  "#8298#8206",
                  "'\x7F'#8232#8233#8234#8235#8236#8237#8238#8294#8295#8296#8297'a'#8231#8239#8293"
                  "#8298#8206",
                  "#127#8232#8233#8234#8235#8236#8237#8238#8294#8295#8296#8297'a\u2027\u202F\u2065"
                  "\u206A\u200E'",
                  0},
        TModeCase{"DeleteInAnEightBitString", 1252,
                  Str("\x7F"
                      "b"),
                  "'\x7F"
                  "b'",
                  "'\x7F"
                  "b'",
                  "#127'b'", 0}));

// Set members are in the code page, as IDEs before Unicode write them, but where the text is
// UTF-8 as a whole: always in the utf8 mode, in the unicode mode once a name needs the mark.
TEST(StringModeTest, SetMembersAreUtf8WhereTheTextIsUtf8) {
    // A set is its kind byte, the member names with their lengths, and a zero length as its end.
    // The binary form holds the second member as UTF-8, C3 A9, which a text in code page 1252 has
    // to write as the single byte E9.
    const std::string form = FormWithProperty(
        "Options", TFormBuilder().Byte(vaSet).Name("a").Name("\xC3\xA9").Byte(0).Bytes());
    EXPECT_EQ(Convert(form, 1252, TStringMode::Bytes).Bytes(),
              TextWithProperty("Options", "[a, \xE9]"));
    EXPECT_EQ(Convert(form, 1252, TStringMode::Unicode).Bytes(),
              TextWithProperty("Options", "[a, \xE9]"));
    EXPECT_EQ(Convert(form, 1252, TStringMode::Utf8).Bytes(),
              Bom + TextWithProperty("Options", "[a, \xC3\xA9]"));
    // The label's non-ASCII name forces the mark in every mode. Of the End() calls, the first
    // closes the form's properties, the next two the label's properties and children, and the last
    // the form's children.
    const std::string named = TFormBuilder::WithHeader()
                                  .Object("TForm1", "Form1")
                                  .Prop("Options")
                                  .Byte(vaSet)
                                  .Name("\xC3\xA9")
                                  .Byte(0)
                                  .End()
                                  .Object("TLabel", "\xC3\xA9t\xC3\xA9")
                                  .End()
                                  .End()
                                  .End();
    const std::string label = "  object \xC3\xA9t\xC3\xA9: TLabel\r\n  end\r\nend\r\n";
    // The mark does not change the members in bytes mode: E9 stays a code page byte in a text
    // whose component name is UTF-8.
    EXPECT_EQ(Convert(named, 1252, TStringMode::Bytes).Bytes(),
              Bom + "object Form1: TForm1\r\n  Options = [\xE9]\r\n" + label);
    EXPECT_EQ(Convert(named, 1252, TStringMode::Unicode).Bytes(),
              Bom + "object Form1: TForm1\r\n  Options = [\xC3\xA9]\r\n" + label);
}

struct TMemberCase {
    const char* Name;
    unsigned CodePage;
    std::string Member; // UTF-8, as the binary form holds it
    bool NonAsciiName;  // a component name that puts the byte-order mark in front
};

void PrintTo(const TMemberCase& c, std::ostream* os) {
    *os << c.Name;
}

class SetMemberTest : public ::testing::TestWithParam<TMemberCase> {};

// Non-ASCII set members, in the code page (double-byte ones whose trail bytes are "\", "@" or
// letters among them) or in UTF-8: each mode's text passes the conversion's check and the
// check of veskdfm check, and comes back as the very stream.
TEST_P(SetMemberTest, ConvertCheckAndComeBackInEveryMode) {
    const TMemberCase& c = GetParam();
    // The member is stored alone and again with "2" behind it, so its last byte is followed once
    // by a comma and once by another character of the same name. A reader that took a trail byte
    // for a character of its own would go wrong at one of them.
    const std::string form = TFormBuilder::WithHeader()
                                 .Object("TForm1", c.NonAsciiName ? "Form\xC3\xA9" : "Form1")
                                 .Prop("Options")
                                 .Byte(vaSet)
                                 .Name("a")
                                 .Name(c.Member)
                                 .Name(c.Member + "2")
                                 .Byte(0)
                                 .End()
                                 .End();
    // Compares from the signature on and leaves out the header before it. The signature must be
    // there: without it find gives npos and substr throws.
    const auto stream = [](const std::string& bytes) { return bytes.substr(bytes.find("TPF0")); };
    for (const TStringMode mode : {TStringMode::Bytes, TStringMode::Unicode, TStringMode::Utf8}) {
        SCOPED_TRACE(StringModeName(mode));
        const TDfmText text = Convert(form, c.CodePage, mode);
        TMemoryStream binary(form);
        EXPECT_NO_THROW(TConversionVerifier::Verify(binary, text.Bytes(),
                                                    TCodePage::Get(c.CodePage), "F.dfm", mode));
        TTextFormReader::TOptions check;
        check.UniqueComponentNames = true;
        // The reader is told the code page but not the mode, so the byte-order mark has to tell it
        // how the members are encoded.
        EXPECT_NO_THROW(
            TTextFormReader::Read(text.Bytes(), TCodePage::Get(c.CodePage), "F", check));
        std::string back;
        // ASSERT and not EXPECT, because after a failed conversion back would be empty and
        // stream() would throw on it.
        ASSERT_NO_THROW(back = ConvertTextToDfm(text.Bytes(), {c.CodePage, false, mode}));
        EXPECT_EQ(stream(back), stream(form));
    }
}

// In 932 the member E3 82 BD E8 A1 A8 is written as 83 5C 95 5C, with a backslash as each trail
// byte. The two cases with true repeat earlier members under a non-ASCII form name, which turns
// the unicode mode's members into UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Members, SetMemberTest,
    ::testing::Values(TMemberCase{"Cyrillic1251", 1251, "\xD0\x96\xD1\x96", false},
                      TMemberCase{"Czech1250", 1250, "\xC4\x8C\xC5\xBE", false},
                      TMemberCase{"Korean949", 949, "\xEA\xB0\x80\xED\x9E\xA3", false},
                      TMemberCase{"TrailBackslash932", 932, "\xE3\x82\xBD\xE8\xA1\xA8", false},
                      TMemberCase{"TrailAt936", 936, "\xE4\xB8\x82\xE4\xB8\x84", false},
                      TMemberCase{"TrailBackslash950", 950, "\xE8\xA8\xB1\xE5\x8A\x9F", false},
                      TMemberCase{"TrailBackslash932BehindTheMark", 932, "\xE3\x82\xBD\xE8\xA1\xA8",
                                  true},
                      TMemberCase{"Cyrillic1251BehindTheMark", 1251, "\xD0\x96\xD1\x96", true}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(StringModeTest, ModeNamesParse) {
    for (TStringMode mode : {TStringMode::Bytes, TStringMode::Unicode, TStringMode::Utf8})
        EXPECT_EQ(ParseStringMode(StringModeName(mode)), mode);
    // Names have to match exactly: capitals and an empty string give no mode.
    EXPECT_FALSE(ParseStringMode("UTF8"));
    EXPECT_FALSE(ParseStringMode(""));
}

} // namespace
} // namespace vesk
