// veskdfm in git repositories: attribute rules that corrupt binary forms, cat as the diff
// filter, and the pre-commit hook under contrib/.
#include "CliRun.h"
#include "GitAttributes.h"
#include "GitRepository.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The last four bytes are B0 A1 00 00: the two bytes of the Caption string, then two zero bytes.
// The diff test changes the string by its distance from the end, so bytes added here would move
// that place.
const std::string Binary = Hex("FF0A00 00 3010 00000000 54504630 06 54466F726D31 05 "
                               "466F726D31 07 43617074696F6E 06 02 B0A1 00 00");

TEST(GitAttributesTest, PatternsFollowGitsRules) {
    const struct {
        const char* Pattern;
        const char* Path;
        bool Matches;
    } cases[] = {
        {"*.dfm", "a.dfm", true},
        {"*.dfm", "sub/deeper/a.dfm", true},
        {"*.dfm", "a.DFM", false},
        {"*.[dD][fF][mM]", "sub/a.DFM", true},
        {"[!a]*.dfm", "a.dfm", false},
        {"a?.dfm", "ab.dfm", true},
        {"/a.dfm", "a.dfm", true},
        {"/a.dfm", "sub/a.dfm", false},
        {"sub/*.dfm", "sub/a.dfm", true},
        {"sub/*.dfm", "sub/x/a.dfm", false},
        {"sub/*.dfm", "x/sub/a.dfm", false},
        {"**/forms/*.dfm", "forms/a.dfm", true},
        {"**/forms/*.dfm", "x/y/forms/a.dfm", true},
        {"sub/**", "sub/x/a.dfm", true},
        {"sub/**/*.dfm", "sub/a.dfm", true},
        {"sub/**/*.dfm", "sub/x/y/a.dfm", true},
        {"s*b/a.dfm", "s/x/b/a.dfm", false},
        {"sub/", "sub", false},
        {"a\\*.dfm", "a*.dfm", true},
        {"a\\*.dfm", "ab.dfm", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGitAttributes::Matches(c.Pattern, c.Path), c.Matches)
            << c.Pattern << " " << c.Path;
}

using test::TRun;
using test::Veskdfm;

// A working tree (its top holds .git) with forms at the top and in sub/.
class GitTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Top / ".git/info");
        fs::create_directories(Top / "sub");
        WriteFileBytes(Top / "a.dfm", Binary);
        WriteFileBytes(Top / "sub/b.dfm", Binary);
    }
    // The line that converts the form's line ends, as "file:line", or "" for none.
    std::string Rule(const std::string& form) {
        // A new object for each question, so that attribute files a test has just rewritten are
        // read afresh.
        TGitAttributes attributes;
        const auto conversion = attributes.EolConversion(Top / form);
        if (!conversion) return "";
        // generic_string gives forward slashes on Windows as well, so the expected
        // ".git/info/attributes:1" holds on each platform.
        return conversion->AttributesFile.lexically_relative(Top).generic_string() + ":" +
               std::to_string(conversion->Line);
    }
    // Declared before Top, whose initializer uses it.
    test::TTempDir Dir;
    fs::path Top = Dir / "repo";
};

// The last matching line decides, sub/ goes over the top, and info/attributes over both. With
// text=auto no rule is expected, since git then judges by content. -text wins even where a deeper
// line sets eol, but !text only takes the text setting back: eol=lf from the top still converts
// sub/b.dfm, so the top's line is named. A CR at the end of a line is not part of its last
// attribute.
TEST_F(GitTreeTest, FindsTheLineThatConvertsLineEnds) {
    const struct {
        const char* Top;
        const char* Sub;
        const char* Info;
        const char* RuleForA;
        const char* RuleForB;
    } cases[] = {
        {"", "", "", "", ""},
        {"* text=auto\n", "", "", "", ""},
        {"* text=auto eol=crlf\n", "", "", "", ""},
        {"*.dfm text\n", "", "", ".gitattributes:1", ".gitattributes:1"},
        {"# forms\n*.dfm eol=crlf\n", "", "", ".gitattributes:2", ".gitattributes:2"},
        {"*.dfm crlf\n", "", "", ".gitattributes:1", ".gitattributes:1"},
        {"* text\n*.dfm binary\n", "", "", "", ""},
        {"*.dfm text\n", "*.dfm -text\n", "", ".gitattributes:1", ""},
        {"*.dfm -text\n", "b.dfm eol=lf\n", "", "", ""},
        {"*.dfm eol=lf\n", "b.dfm !text\n", "", ".gitattributes:1", ".gitattributes:1"},
        {"/*.dfm text\n", "", "", ".gitattributes:1", ""},
        {"sub/*.dfm text\r\n", "", "", "", ".gitattributes:1"},
        {"*.dfm text\n", "", "*.dfm -text\n", "", ""},
        {"", "", "**/b.dfm text\n", "", ".git/info/attributes:1"},
        {"\"*.dfm\" text\n[attr]x text\n", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // All three files are written for each case; an empty text clears what the case before
        // left there.
        WriteFileBytes(Top / ".gitattributes", c.Top);
        WriteFileBytes(Top / "sub/.gitattributes", c.Sub);
        WriteFileBytes(Top / ".git/info/attributes", c.Info);
        EXPECT_EQ(Rule("a.dfm"), c.RuleForA) << c.Top << "|" << c.Sub << "|" << c.Info;
        EXPECT_EQ(Rule("sub/b.dfm"), c.RuleForB) << c.Top << "|" << c.Sub << "|" << c.Info;
    }
}

// One object asked about forms all over a tree, each folder looked at once, answers for each
// as a fresh one does: a nested working tree has its own top, a folder's attributes apply to
// it and below, info/attributes last, and a relative path counts from the working folder.
TEST_F(GitTreeTest, OneObjectAnswersForEveryFolderAsAFreshOneDoes) {
    // The .git in nested makes it a working tree of its own inside the outer one.
    for (const char* folder : {"sub/deep", "nested/.git", "nested/in", "other"})
        fs::create_directories(Top / folder);
    WriteFileBytes(Top / ".gitattributes", "*.dfm text\n");
    WriteFileBytes(Top / "sub/.gitattributes", "*.dfm -text\n");
    WriteFileBytes(Top / "sub/deep/.gitattributes", "d.dfm text\n");
    WriteFileBytes(Top / ".git/info/attributes", "other/*.dfm -text\n");
    WriteFileBytes(Top / "nested/.gitattributes", "in/*.dfm crlf\n");
    // d.dfm passes through three settings: text at the top, -text in sub, text again in sub/deep.
    // The top's rule does not reach nested/n.dfm, and other/o.dfm loses it to info/attributes.
    // Only a.dfm and sub/b.dfm exist as files; for the others the path alone must be enough.
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"a.dfm", ".gitattributes:1"}, {"sub/b.dfm", ""},
        {"sub/deep/c.dfm", ""},        {"sub/deep/d.dfm", "sub/deep/.gitattributes:1"},
        {"nested/n.dfm", ""},          {"nested/in/m.dfm", "nested/.gitattributes:1"},
        {"other/o.dfm", ""},
    };
    // The working folder belongs to the whole process, so it is put back at the end. The checks
    // between are EXPECT, which carry on after a failure and so reach that line.
    const fs::path working = fs::current_path();
    fs::current_path(Top / "sub");
    // Both directions, so that what the shared object learned from one folder is tried on those
    // above and those below it.
    for (const bool deepestFirst : {false, true}) {
        TGitAttributes shared;
        // Relative to the working folder, the same form as by its full path.
        const auto relative = shared.EolConversion("deep/d.dfm");
        // Both sides are resolved first, as the answer to a relative path may spell the same file
        // differently. No answer becomes an empty path and fails the comparison.
        EXPECT_EQ(relative ? fs::weakly_canonical(relative->AttributesFile) : fs::path(),
                  fs::weakly_canonical(Top / "sub/deep/.gitattributes"));
        for (std::size_t n = 0; n < forms.size(); ++n) {
            // With seven forms the reverse pass starts at index 6, other/o.dfm, and ends at index
            // 0, a.dfm.
            const auto& [form, rule] = forms[deepestFirst ? forms.size() - 1 - n : n];
            const auto conversion = shared.EolConversion(Top / form);
            const std::string answer =
                conversion ? conversion->AttributesFile.lexically_relative(Top).generic_string() +
                                 ":" + std::to_string(conversion->Line)
                           : "";
            EXPECT_EQ(answer, rule) << form;
            EXPECT_EQ(Rule(form), rule) << form;
        }
    }
    fs::current_path(working);
}

// The same line that names a rule in the other tests gives none once .git is gone.
TEST_F(GitTreeTest, OutsideAWorkingTreeNothingApplies) {
    fs::remove_all(Top / ".git");
    WriteFileBytes(Top / ".gitattributes", "*.dfm text\n");
    EXPECT_EQ(Rule("a.dfm"), "");
}

TEST_F(GitTreeTest, CheckWarnsOfConversionButItIsNoError) {
    WriteFileBytes(Top / ".gitattributes", "*.dfm text\n");
    WriteFileBytes(Top / "sub/.gitattributes", "*.dfm binary\n");
    WriteFileBytes(Top / "t.dfm", "object A: TA\r\nend\r\n");
    const TRun run = Veskdfm({"check", "-r", Top.string()});
    EXPECT_EQ(run.Status, 1); // binary forms, as without the attributes
    const std::string a = (Top / "a.dfm").string();
    // The whole error output is compared, so it also shows that neither sub/b.dfm, where binary
    // sets -text, nor the text form t.dfm draws a warning.
    EXPECT_EQ(run.Err, "veskdfm: " + a + ": warning: " + (Top / ".gitattributes").string() +
                           ":1 (*.dfm text) converts its line ends on checkout, which corrupts "
                           "a binary form; mark it -text\n");

    // A text form under the same rule is fine.
    const TRun text = Veskdfm({"check", (Top / "t.dfm").string()});
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(text.Err, "");
}

#ifndef _WIN32
// An attribute file that is no regular file is no attribute file: a FIFO would hang every
// check over the tree, a link to an endless device would never end it.
TEST_F(GitTreeTest, AttributeFilesThatAreNoRegularFilesAreIgnored) {
    WriteFileBytes(Top / ".gitattributes", "*.dfm text\n");
    ASSERT_EQ(::mkfifo((Top / "sub/.gitattributes").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Top / ".git/info/attributes");
    // Both answers come from the top's file: the two odd files are passed over without ending the
    // search.
    EXPECT_EQ(Rule("a.dfm"), ".gitattributes:1");
    EXPECT_EQ(Rule("sub/b.dfm"), ".gitattributes:1");
}
#endif

#ifndef _WIN32

using test::GitRepositoryTest;
using test::Quoted;

TEST_F(GitRepositoryTest, DiffShowsBinaryFormsAsTextThroughTheTextconvFilter) {
    WriteFileBytes(Repo / ".gitattributes", "*.dfm diff=dfm\n");
    // The attribute only names the driver dfm; its command comes from the repository's
    // configuration. Git needs both before it shows text for these files.
    ASSERT_EQ(Git("config diff.dfm.textconv 'veskdfm cat --codepage 949 --strings utf8'"), 0);
    WriteFileBytes(Repo / "Form1.dfm", Binary);
    // With the first version committed, the plain git diff below compares it with the changed
    // working file.
    ASSERT_EQ(Run("git add . && git commit -qm one").Status, 0);
    std::string changed = Binary;
    // The third byte from the end is the second of the pair B0 A1, which becomes B0 A2. The string
    // keeps its length, so its length byte stays right.
    changed[changed.size() - 3] = '\xA2'; // the next Korean character
    WriteFileBytes(Repo / "Form1.dfm", changed);

    const test::TScriptRun diff = Run("git diff --no-color");
    EXPECT_EQ(diff.Status, 0) << diff.Err;
    // The sign is the diff's own; the two spaces after it are the indent of the property in the
    // text form.
    EXPECT_NE(diff.Out.find("-  Caption = '\uAC00'"), std::string::npos) << diff.Out;
    EXPECT_NE(diff.Out.find("+  Caption = '\uAC01'"), std::string::npos) << diff.Out;
    EXPECT_EQ(diff.Out.find("Binary files"), std::string::npos) << diff.Out;
}

// The form has an upper-case extension and a space in its folder's name, both of which the hook
// must cope with. notes.txt holds the same bytes and must pass, as its name is not a form's.
TEST_F(GitRepositoryTest, PreCommitHookRefusesStagedBinaryForms) {
    const std::string hook = "bash " + Quoted(Contrib / "pre-commit") + " 2>&1";
    fs::create_directories(Repo / "forms dir");
    WriteFileBytes(Repo / "forms dir/Form1.DFM", Binary);
    WriteFileBytes(Repo / "notes.txt", Binary);
    ASSERT_EQ(Git("add ."), 0);
    const test::TScriptRun refused = Run(hook);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Out.find("forms dir/Form1.DFM\n"), std::string::npos) << refused.Out;
    EXPECT_EQ(refused.Out.find("notes.txt"), std::string::npos) << refused.Out;

    // The staged content counts, not the working tree's.
    WriteFileBytes(Repo / "forms dir/Form1.DFM", "object A: TA\r\nend\r\n");
    // Still refused: the working file is text by now, but the index holds the binary form until
    // the next add.
    EXPECT_EQ(Run(hook).Status, 1);
    ASSERT_EQ(Git("add ."), 0);
    const test::TScriptRun passed = Run(hook);
    EXPECT_EQ(passed.Status, 0) << passed.Out;
}

#endif

} // namespace
} // namespace vesk
