// veskdfm check on text forms and veskdfm compare.
#include "CliRun.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vesk {
namespace {

using namespace std::string_literals;

using test::WriteFileBytes;

using test::TRun;
using test::Veskdfm;

// The value is a string of length 2 holding 4F 4B, "OK", the caption that the text files below
// spell out.
const std::string Binary = test::FormWithProperty("Caption", test::Hex("06 02 4F 4B"));

class TextFormCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(Form, Binary);
        WriteFileBytes(Text, test::ConvertBytes(Binary, 1252));
        // Same form as Text.dfm in another layout: LF line ends, tabs, and a caption split in two,
        // where 'O' + 'K' joins to 'OK'. Compare has to see no difference.
        WriteFileBytes(Edited, "object Form1: TForm1\n\tCaption = 'O' + \n\t  'K'\nend\n");
        WriteFileBytes(Conflict, "object Form1: TForm1\r\n<<<<<<< HEAD\r\n  Caption = 'OK'\r\n"
                                 "=======\r\n  Caption = 'Ok'\r\n>>>>>>> other\r\nend\r\n");
    }
    std::string Path(const char* name) const { return (Dir / name).string(); }

    // Declared before the paths, which are built from it during initialization.
    test::TTempDir Dir;
    std::filesystem::path Form = Dir / "Form.dfm";
    std::filesystem::path Text = Dir / "Text.dfm";
    std::filesystem::path Edited = Dir / "Edited.dfm";
    std::filesystem::path Conflict = Dir / "Conflict.dfm";
};

TEST_F(TextFormCommandsTest, CheckReportsBinaryAndBrokenFormsOneLineEachAndPassesGoodText) {
    const TRun all = Veskdfm({"check", Dir.Path().string()});
    EXPECT_EQ(all.Status, 1);
    EXPECT_EQ(all.Out, Path("Conflict.dfm") + ":2:1: merge conflict marker \"<<<<<<<\"\n" +
                           Path("Form.dfm") + "\n");
    EXPECT_EQ(all.Err, "");

    const TRun good = Veskdfm({"check", Path("Text.dfm"), Path("Edited.dfm")});
    EXPECT_EQ(good.Status, 0);
    EXPECT_EQ(good.Out + good.Err, "");

    for (const char* broken : {"Conflict.dfm", "Form.dfm"}) {
        const TRun quiet = Veskdfm({"check", "--quiet", Path(broken)});
        EXPECT_EQ(quiet.Status, 1) << broken;
        EXPECT_EQ(quiet.Out + quiet.Err, "") << broken;
    }
    const TRun missing = Veskdfm({"check", "-q", Path("Missing.dfm")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out + missing.Err, "");
}

// Two branches that each added Button2 merge without a conflict, and a raw NUL byte: the IDE
// loads neither, so check refuses them with the place, and --to-binary does not store the NUL.
// (The file is not named Nul.dfm: on Windows that name is the null device.)
TEST_F(TextFormCommandsTest, CheckAndToBinaryRefuseWhatTheIdeCannotLoad) {
    WriteFileBytes(Dir / "Twice.dfm", "object Form1: TForm1\r\n  object Button2: TButton\r\n"
                                      "  end\r\n  object Panel1: TPanel\r\n"
                                      "    object button2: TButton\r\n    end\r\n  end\r\nend\r\n");
    const std::string nul = "object Form1: TForm1\r\n  Caption = 'a\0b'\r\nend\r\n"s;
    WriteFileBytes(Dir / "Zero.dfm", nul);
    const TRun check = Veskdfm({"check", Path("Twice.dfm"), Path("Zero.dfm")});
    EXPECT_EQ(check.Status, 1);
    EXPECT_EQ(check.Out, Path("Twice.dfm") +
                             ":5:12: duplicate component name: Form1.Panel1.button2 repeats "
                             "Form1.Button2 (line 2, column 10)\n" +
                             Path("Zero.dfm") +
                             ":2:15: a NUL byte inside a string (write it as #0)\n");

    const TRun toBinary = Veskdfm({"convert", "--to-binary", Path("Zero.dfm")});
    EXPECT_EQ(toBinary.Status, 1);
    EXPECT_NE(toBinary.Err.find(Path("Zero.dfm") + ":2:15: a NUL byte"), std::string::npos)
        << toBinary.Err;
    EXPECT_EQ(test::ReadFileBytes(Dir / "Zero.dfm"), nul);
}

// Every conversion is checked; --no-verify converts what the check refuses.
TEST_F(TextFormCommandsTest, ConvertRefusesAFormItsTextCannotHoldUnlessNoVerify) {
    const std::string unwritable = test::FormWithProperty("Align", test::Hex("07 03") + "a b");
    WriteFileBytes(Form, unwritable);
    const TRun checked = Veskdfm({"convert", "--codepage", "1252", Path("Form.dfm")});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Err, "veskdfm: " + Path("Form.dfm") +
                               ": the text form cannot hold this form: the identifier value "
                               "\"a b\" in Form1 is not an identifier\n");
    EXPECT_EQ(test::ReadFileBytes(Form), unwritable);

    const TRun unchecked =
        Veskdfm({"convert", "--no-verify", "--codepage", "1252", Path("Form.dfm")});
    EXPECT_EQ(unchecked.Status, 0) << unchecked.Err;
    EXPECT_EQ(test::ReadFileBytes(Form), test::ConvertBytes(unwritable, 1252));
}

// Floats written with more digits than this tool writes (as other writers do) convert, with
// and without the check, and compare equal to the binary value they round to; values that
// differ only beyond the text's digits are shown with the digits that tell them apart.
TEST_F(TextFormCommandsTest, FloatsWithMoreDigitsConvertAndCompareByValue) {
    const auto extended = [](std::uint64_t significand, std::uint16_t signExponent) {
        return test::FormWithProperty("X", test::TFormBuilder()
                                               .Byte(5)
                                               .Int64(static_cast<std::int64_t>(significand))
                                               .Byte(signExponent & 0xFF)
                                               .Byte(signExponent >> 8));
    };
    const std::string exact = extended(0xFCD6E9BA37B2F85D, 0x3FFB); // 0.123456789012345678
    const auto stream = [](const std::string& form) { return form.substr(form.find("TPF0")); };
    for (const char* verify : {"--backup", "--no-verify"}) {
        WriteFileBytes(Text, "object Form1: TForm1\r\n  X = 0.123456789012345678\r\nend\r\n");
        const TRun run = Veskdfm({"convert", "--to-binary", verify, Path("Text.dfm")});
        EXPECT_EQ(run.Status, 0) << verify << ": " << run.Err;
        EXPECT_EQ(stream(test::ReadFileBytes(Text)), stream(exact)) << verify;
    }

    WriteFileBytes(Form, extended(0xB8CAB3637EA4F000, 0x3FFE));
    WriteFileBytes(Edited, "object Form1: TForm1\r\n  X = 7.21842967787455824791E-0001\r\nend\r\n");
    const TRun same = Veskdfm({"compare", Path("Form.dfm"), Path("Edited.dfm")});
    EXPECT_EQ(same.Status, 0);
    EXPECT_EQ(same.Out + same.Err, "");

    WriteFileBytes(Form, extended(0xB8CA6F0D3E1C7BB3, 0x3FFE));
    WriteFileBytes(Dir / "Next.dfm", extended(0xB8CA6F0D3E1C7BB4, 0x3FFE));
    const TRun next = Veskdfm({"compare", Path("Form.dfm"), Path("Next.dfm")});
    EXPECT_EQ(next.Status, 1);
    EXPECT_EQ(next.Out, "Form1.X\n< 0.7218388945894833000\n> 0.7218388945894833001\n");
}

TEST_F(TextFormCommandsTest, CompareIsSilentOnTheSameFormInAnyFormat) {
    // The three pairs cover binary with text, text with text and text with binary. Both output
    // streams must stay empty, as a script may take output to mean a difference.
    for (const auto& [a, b] :
         {std::pair{"Form.dfm", "Text.dfm"}, std::pair{"Text.dfm", "Edited.dfm"},
          std::pair{"Edited.dfm", "Form.dfm"}}) {
        const TRun run = Veskdfm({"compare", "--codepage", "1252", Path(a), Path(b)});
        EXPECT_EQ(run.Status, 0) << a << " " << b;
        EXPECT_EQ(run.Out + run.Err, "") << a << " " << b;
    }
}

TEST_F(TextFormCommandsTest, CompareNamesTheFirstDifference) {
    // Differs from the binary form in the case of one letter, so compare must not fold case in
    // string values.
    WriteFileBytes(Dir / "Other.dfm", "object Form1: TForm1\r\n  Caption = 'Ok'\r\nend\r\n");
    const TRun run = Veskdfm({"compare", Path("Form.dfm"), Path("Other.dfm")});
    EXPECT_EQ(run.Status, 1);
    // The first line is the path of the property, then "<" marks the value from the first argument
    // and ">" the one from the second.
    EXPECT_EQ(run.Out, "Form1.Caption\n< 'OK'\n> 'Ok'\n");
    EXPECT_EQ(run.Err, "");
}

// A form that cannot be read is trouble (2), told apart from a difference (1) as cmp does.
TEST_F(TextFormCommandsTest, CompareFailsOnUnreadableFilesWithTwoAndOnBadUsage) {
    const TRun broken = Veskdfm({"compare", Path("Form.dfm"), Path("Conflict.dfm")});
    EXPECT_EQ(broken.Status, 2);
    EXPECT_EQ(broken.Out, "");
    EXPECT_EQ(broken.Err, Path("Conflict.dfm") + ":2:1: merge conflict marker \"<<<<<<<\"\n");

    const TRun missing = Veskdfm({"compare", Path("Missing.dfm"), Path("Form.dfm")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err,
              "veskdfm: " + Path("Missing.dfm") + ": " + test::NoSuchFileText() + "\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"compare", Path("Form.dfm")},
          {"compare", Path("Form.dfm"), Path("Text.dfm"), Path("Edited.dfm")},
          {"compare", "-r", Path("Form.dfm"), Path("Text.dfm")}}) {
        const TRun usage = Veskdfm(args);
        EXPECT_EQ(usage.Status, 2);
        EXPECT_EQ(usage.Out, "");
    }
}

// Set members without a byte-order mark are read by the characters of the code page, so a
// shared hook pins it: "aソ" in 932 ends with the byte "\\", which the code page's character
// takes in but 1252 leaves as a stray character.
TEST_F(TextFormCommandsTest, CheckReadsTextInTheCodePageGiven) {
    WriteFileBytes(Dir / "Sjis.dfm", "object F: TF\n  Options = [a\x83\x5C]\nend\n");
    EXPECT_EQ(Veskdfm({"check", "--codepage", "932", Path("Sjis.dfm")}).Status, 0);
    EXPECT_EQ(Veskdfm({"check", "--codepage", "auto:932", Path("Sjis.dfm")}).Status, 0);
    const TRun western = Veskdfm({"check", "--codepage", "1252", Path("Sjis.dfm")});
    EXPECT_EQ(western.Status, 1);
    EXPECT_EQ(western.Out.rfind(Path("Sjis.dfm") + ":2:", 0), 0u) << western.Out;
}

// compare reads a text's "#" escapes below 256 as the converter's check and --to-binary read
// them in the mode given: #192 is the byte C0 (the Cyrillic A of 1251) in the bytes mode, the
// character U+00C0 in the others; #1040 is the Cyrillic A in every mode.
TEST_F(TextFormCommandsTest, CompareReadsEscapesAsTheModeGiven) {
    WriteFileBytes(Form, test::FormWithProperty("Caption", test::Hex("06 01 C0")));
    WriteFileBytes(Dir / "Bytes.dfm", "object Form1: TForm1\r\n  Caption = #192\r\nend\r\n");
    WriteFileBytes(Dir / "Unicode.dfm", "object Form1: TForm1\r\n  Caption = #1040\r\nend\r\n");
    const struct {
        const char* Mode;
        const char* Text;
        int Status;
    } cases[] = {
        {"bytes", "Bytes.dfm", 0},     {"bytes", "Unicode.dfm", 0}, {"unicode", "Bytes.dfm", 1},
        {"unicode", "Unicode.dfm", 0}, {"utf8", "Bytes.dfm", 1},    {"utf8", "Unicode.dfm", 0},
    };
    for (const auto& c : cases) {
        const TRun run = Veskdfm(
            {"compare", "--codepage", "1251", "--strings", c.Mode, Path("Form.dfm"), Path(c.Text)});
        EXPECT_EQ(run.Status, c.Status) << c.Mode << " " << c.Text << ": " << run.Out << run.Err;
    }
}

} // namespace
} // namespace vesk
