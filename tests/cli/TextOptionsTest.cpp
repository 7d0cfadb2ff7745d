// veskdfm's choices of how the text is written: --strings, --codepage auto, --mask, and the
// warnings that go with them.
#include "CliRun.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

using test::TRun;
using test::Veskdfm;

// The untouched bytes, kept apart from the file so that a test can restore F after a conversion or
// compare a result with them.
const std::string RussianForm = test::RussianForm();

// The complete text expected for the Russian form. The caption is inserted as written, so callers
// pass text-form syntax, such as #200#224 or a quoted string, not the plain characters.
std::string Text(const std::string& caption) {
    return "object Form1: TForm1\r\n  Caption = " + caption +
           "\r\n  Font.Charset = RUSSIAN_CHARSET\r\nend\r\n";
}

class TextOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(F, RussianForm); }
    test::TTempDir Dir;
    // Initialized from Dir, so it must stay declared after it.
    fs::path F = Dir / "F.dfm";
};

TEST_F(TextOptionsTest, CatAndConvertWriteEachModeAndWarnWhenTheTextReadsDifferently) {
    const std::string f = F.string();
    // The caption's bytes 200 and 224 are U+0418 and U+0430 in 1251, but the escapes #200#224 mean
    // U+00C8 and U+00E0 to a Unicode reader. Both characters change, hence the count of 2.
    const std::string differs =
        "veskdfm: " + f +
        ": 2 characters will read differently in Unicode IDEs; --strings unicode keeps them\n";
    const std::string mismatch =
        "veskdfm: " + f +
        ": the form names RUSSIAN_CHARSET (1251) but was read as 1252; --codepage auto reads it "
        "as 1251\n";
    const std::string readAs = "veskdfm: " + f +
                               ": read as 1251, which the form names "
                               "(RUSSIAN_CHARSET)\n";
    // Err is expected from both commands, ConvertNote from convert alone. Where --codepage is
    // given twice the last one wins: 1252 then auto reads as 1251 and says so, while auto then
    // 1251 reads the same page without a note.
    struct TCase {
        std::vector<std::string> Options;
        std::string Text, Err, ConvertNote;
    } cases[] = {
        {{"--codepage", "1251"}, Text("#200#224"), differs, ""},
        {{"--codepage", "1251", "--strings", "bytes"}, Text("#200#224"), differs, ""},
        {{"--codepage=1251", "--strings=unicode"}, Text("#1048#1072"), "", ""},
        {{"--codepage", "1251", "--strings", "utf8"}, "\xEF\xBB\xBF" + Text("'Иа'"), "", ""},
        // In 1252 these bytes are the same characters in both readings, but not the form's.
        {{"--codepage", "1252"}, Text("#200#224"), mismatch, ""},
        {{"--codepage", "1252", "--strings", "unicode"}, Text("#200#224"), mismatch, ""},
        {{"--codepage", "1252", "--codepage", "auto"}, Text("#200#224"), differs, readAs},
        {{"--codepage", "auto", "--codepage", "1251", "--strings", "unicode"},
         Text("#1048#1072"),
         "",
         ""},
    };
    // cat runs first because it leaves the file alone, whereas convert replaces it with text.
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"cat"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        args.push_back(f);
        const TRun cat = Veskdfm(args);
        EXPECT_EQ(cat.Status, 0);
        // Every case has at least two option words, so args[2] is there to label a failure.
        EXPECT_EQ(cat.Out, c.Text) << args[2];
        EXPECT_EQ(cat.Err, c.Err) << args[2];

        args[0] = "convert";
        const TRun convert = Veskdfm(args);
        EXPECT_EQ(convert.Status, 0);
        EXPECT_EQ(convert.Out, "Binary->Text\t" + f + "\n1 file converted.\n");
        EXPECT_EQ(convert.Err, c.ConvertNote + c.Err) << args[2];
        EXPECT_EQ(ReadFileBytes(F), c.Text);
        // Puts the binary form back; otherwise the next case would start from a text form, which
        // cat passes through unchanged whatever the options.
        WriteFileBytes(F, RussianForm);
    }
}

// --codepage auto takes the root's Font.Charset, but the warning covers every object's.
TEST_F(TextOptionsTest, CharsetsOfChildObjectsAreWarnedOf) {
    // The form and its label name different charsets, so no single code page suits both and each
    // run below leaves at least one of them mismatched.
    WriteFileBytes(F, test::TFormBuilder::WithHeader()
                          .Object("TForm1", "Form1")
                          .Prop("Font.Charset")
                          .Ident("SHIFTJIS_CHARSET")
                          .End()
                          .Object("TLabel", "Label1")
                          .Prop("Caption")
                          .String("\xC8\xE0")
                          .Prop("Font.Charset")
                          .Ident("RUSSIAN_CHARSET")
                          .End()
                          .End()
                          .End());
    // The code page actually used is appended at each check. The newline straight after it shows
    // that a child's warning ends there, without the advice to use --codepage auto that the root's
    // warning carries.
    const std::string child = "veskdfm: " + F.string() +
                              ": the form names RUSSIAN_CHARSET (1251) for Label1 but was read as ";
    const TRun automatic = Veskdfm({"cat", "--codepage", "auto", F.string()});
    EXPECT_EQ(automatic.Status, 0);
    EXPECT_NE(automatic.Err.find(child + "932\n"), std::string::npos) << automatic.Err;
    const TRun asked = Veskdfm({"cat", "--codepage", "1252", F.string()});
    EXPECT_NE(asked.Err.find(child + "1252\n"), std::string::npos) << asked.Err;
    EXPECT_NE(asked.Err.find("SHIFTJIS_CHARSET (932) but was read as 1252; --codepage auto"),
              std::string::npos)
        << asked.Err;
    // 1251 is what Label1 names, so its warning must be gone; the root's is not looked at here.
    const TRun russian = Veskdfm({"cat", "--codepage", "1251", F.string()});
    EXPECT_EQ(russian.Err.find("RUSSIAN_CHARSET"), std::string::npos) << russian.Err;
}

TEST_F(TextOptionsTest, CatWritesATextFormAsItIs) {
    // The byte-order mark, the bare line feeds and the non-ASCII name would each show if the text
    // were parsed and written again.
    const std::string text = "\xEF\xBB\xBFobject Ä: TForm1\nend\n";
    WriteFileBytes(F, text);
    const TRun run = Veskdfm({"cat", "--strings", "utf8", F.string()});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, text);
    EXPECT_EQ(run.Err, "");
}

TEST_F(TextOptionsTest, MaskNamesTheFormFilesOfFolders) {
    fs::create_directories(Dir / "sub");
    for (const char* name : {"a.FMX", "sub/b.xfm", "c.pas", "sub/d.DFM"})
        WriteFileBytes(Dir / name, RussianForm);
    // Uses check as a file lister: every file here is a binary form, and check prints the path of
    // each one it is given. Paths are made relative with forward slashes, and sorted because the
    // order of a folder walk is not fixed.
    auto listed = [&](std::vector<std::string> args) {
        args.push_back(Dir.Path().string());
        std::string out = Veskdfm(args).Out;
        std::vector<std::string> lines;
        // The stream holds its own copy of the output, so the string can be reused as the line
        // buffer.
        for (std::istringstream in(out); std::getline(in, out);)
            lines.push_back(fs::path(out).lexically_relative(Dir.Path()).generic_string());
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    using TLines = std::vector<std::string>;
    // With no --mask only the dfm extension is taken, in either case.
    EXPECT_EQ(listed({"check", "-r"}), (TLines{"F.dfm", "sub/d.DFM"}));
    // Spaces around a mask and the empty one after the last semicolon are ignored, and case does
    // not matter in the mask either.
    EXPECT_EQ(listed({"check", "-r", "--mask", "*.dfm;*.fmx; *.XFM ;"}),
              (TLines{"F.dfm", "a.FMX", "sub/b.xfm", "sub/d.DFM"}));
    EXPECT_EQ(listed({"check", "--mask=*.fmx"}), (TLines{"a.FMX"}));
    // F.dfm fits all three masks yet is listed once. "?.*" also finds sub/b.xfm, so a mask is held
    // against the file's name, not its path.
    EXPECT_EQ(listed({"check", "-r", "--mask", "*.dfm;*.DFM;?.*"}),
              (TLines{"F.dfm", "a.FMX", "c.pas", "sub/b.xfm", "sub/d.DFM"}));
    const TRun converted = Veskdfm({"convert", "-r", "--mask", "*.xfm", Dir.Path().string()});
    // The first line names the converted file and is skipped; what remains must be the count
    // alone.
    EXPECT_EQ(converted.Out.substr(converted.Out.find('\n') + 1), "1 file converted.\n");
    EXPECT_EQ(ReadFileBytes(Dir / "sub/b.xfm").substr(0, 6), "object");
}

// The folder holds one form that is already binary (F, from SetUp), two good texts and one broken
// text. The broken one makes the status 1 but does not stop the others from being converted.
TEST_F(TextOptionsTest, ToBinaryConvertsTextFormsBackAndLeavesTheRestAlone) {
    const std::string bytesText = Text("#200#224");
    const std::string utf8Text = "\xEF\xBB\xBF" + Text("'Иа'");
    const std::string broken = "object Form1: TForm1\r\n  Caption = 'x\r\nend\r\n";
    WriteFileBytes(Dir / "T.dfm", bytesText);
    WriteFileBytes(Dir / "U.dfm", utf8Text);
    WriteFileBytes(Dir / "X.dfm", broken);
    const std::string dir = Dir.Path().string();
    const auto file = [&](const char* name) { return (Dir / name).string(); };

    const TRun run =
        Veskdfm({"convert", "--to-binary", "--backup", "--codepage", "1251", "--", dir});
    EXPECT_EQ(run.Status, 1);
    std::vector<std::string> lines;
    std::istringstream out(run.Out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    // Sorted because the order of the files is not fixed; the count line then comes first, as a
    // digit sorts before letters.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"2 files converted.", "Binary\t" + file("F.dfm"),
                                               "Text->Binary\t" + file("T.dfm"),
                                               "Text->Binary\t" + file("U.dfm")}));
    EXPECT_EQ(run.Err, file("X.dfm") + ":2:13: unterminated string\n");
    // The text the converter wrote comes back as the very stream it came from (the fixture's
    // resource header leaves the size 0).
    const auto stream = [](const std::string& form) { return form.substr(form.find("TPF0")); };
    EXPECT_EQ(stream(ReadFileBytes(Dir / "T.dfm")), stream(RussianForm));
    EXPECT_EQ(stream(ReadFileBytes(Dir / "U.dfm")), stream(RussianForm));
    EXPECT_EQ(ReadFileBytes(Dir / "T.dfm.bak"), bytesText);
    EXPECT_EQ(ReadFileBytes(Dir / "X.dfm"), broken);
    // A file that fails to convert keeps its bytes and gains neither a backup nor a leftover
    // temporary file, even with --backup.
    EXPECT_FALSE(fs::exists(Dir / "X.dfm.bak"));
    EXPECT_FALSE(fs::exists(Dir / "X.dfm.tmp"));

    // Unicode escapes: with the default bytes reading #1048 is a character outside 1252 (a
    // UTF-16 string); --strings unicode reads #200 as "È", which 1252 holds as byte 200.
    WriteFileBytes(Dir / "T.dfm", Text("#200#1048"));
    EXPECT_EQ(Veskdfm({"convert", "--to-binary", "--codepage", "1252", file("T.dfm")}).Status, 0);
    EXPECT_EQ(test::BinaryValues(ReadFileBytes(Dir / "T.dfm"), 1252).Items.size(), 6u);
    // After the type byte come the length 2 and the two characters, low byte first: C800 is 200
    // and 1804 is 0x0418, or 1048.
    EXPECT_NE(ReadFileBytes(Dir / "T.dfm").find(test::Hex("12 02000000 C800 1804")),
              std::string::npos);
}

TEST(TextOptions, BadValuesAreUsageErrors) {
    // In the first row x.dfm is consumed as the value of --strings and is no valid mode. Other
    // rows cover a mode in the wrong case, a missing value, "auto:" with no page after it, a mask
    // list with no mask in it, a mask with a folder, and options the command does not take.
    const std::vector<std::vector<std::string>> cases = {
        {"cat", "--strings", "x.dfm"},
        {"cat", "--strings", "UTF8", "x.dfm"},
        {"cat", "--strings"},
        {"check", "--strings", "utf8", "x.dfm"},
        {"cat", "--codepage", "automatic", "x.dfm"},
        {"check", "--codepage", "auto:", "x.dfm"},
        {"convert", "--mask", ";", "x"},
        {"convert", "--mask", "sub/*.dfm", "x"},
        {"cat", "--mask", "*.dfm", "x.dfm"},
        {"cat", "--to-binary", "x.dfm"},
    };
    for (const auto& args : cases) {
        const TRun run = Veskdfm(args);
        // Status 2 sets a usage error apart from a file that cannot be read, for which cat, check
        // and convert return 1.
        EXPECT_EQ(run.Status, 2) << args[1] << ' ' << args[2];
        EXPECT_NE(run.Err.find("usage: veskdfm"), std::string::npos);
    }
}

} // namespace
} // namespace vesk
