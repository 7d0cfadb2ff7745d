// veskdfm check on text forms and veskdfm compare.
#include "CliRun.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vesk {
namespace {

using test::WriteFileBytes;

using test::TRun;
using test::Veskdfm;

const std::string Binary = test::FormWithProperty("Caption", test::Hex("06 02 4F 4B"));

class TextFormCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(Form, Binary);
        WriteFileBytes(Text, test::ConvertBytes(Binary, 1252));
        WriteFileBytes(Edited, "object Form1: TForm1\n\tCaption = 'O' + \n\t  'K'\nend\n");
        WriteFileBytes(Conflict, "object Form1: TForm1\r\n<<<<<<< HEAD\r\n  Caption = 'OK'\r\n"
                                 "=======\r\n  Caption = 'Ok'\r\n>>>>>>> other\r\nend\r\n");
    }
    std::string Path(const char* name) const { return (Dir / name).string(); }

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

TEST_F(TextFormCommandsTest, CompareIsSilentOnTheSameFormInAnyFormat) {
    for (const auto& [a, b] :
         {std::pair{"Form.dfm", "Text.dfm"}, std::pair{"Text.dfm", "Edited.dfm"},
          std::pair{"Edited.dfm", "Form.dfm"}}) {
        const TRun run = Veskdfm({"compare", "--codepage", "1252", Path(a), Path(b)});
        EXPECT_EQ(run.Status, 0) << a << " " << b;
        EXPECT_EQ(run.Out + run.Err, "") << a << " " << b;
    }
}

TEST_F(TextFormCommandsTest, CompareNamesTheFirstDifference) {
    WriteFileBytes(Dir / "Other.dfm", "object Form1: TForm1\r\n  Caption = 'Ok'\r\nend\r\n");
    const TRun run = Veskdfm({"compare", Path("Form.dfm"), Path("Other.dfm")});
    EXPECT_EQ(run.Status, 1);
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

} // namespace
} // namespace vesk
