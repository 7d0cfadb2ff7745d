// The README's recipes for a team's repository, tried in real git repositories: the diff
// filter through a history with a damaged form, the clean filter, the merge driver, the
// pre-commit hook, standard input in scripts, and check as the gate against conflicts.
#include "CliRun.h"
#include "FormBuilder.h"
#include "GitRepository.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;
using test::GitRepositoryTest;
using test::Quoted;
using test::ReadFileBytes;
using test::TFormBuilder;
using test::TScriptRun;
using test::WriteFileBytes;

// A form whose Left and Caption lie lines apart in its text, so that a merge can take a change
// of each from another side.
std::string Form(const std::string& caption, int left) {
    return TFormBuilder::WithHeader()
        .Object("TForm1", "Form1")
        .Prop("Left")
        .Int16(left)
        .Prop("Top")
        .Int8(8)
        .Prop("Width")
        .Int16(400)
        .Prop("Height")
        .Int16(300)
        .Prop("Caption")
        .String(caption)
        .End()
        .End();
}

// Cut inside its last value: a form that does not convert.
std::string Damaged() {
    const std::string form = Form("Damaged", 1);
    return form.substr(0, form.size() - 5);
}

// What the README's diff filter and clean filter make of a form.
std::string CatText(const fs::path& file) {
    return test::Veskdfm({"cat", "--codepage", "auto:1252", file.string()}).Out;
}

class GitRecipesTest : public GitRepositoryTest {
protected:
    // The README's recipe line that begins with prefix, run in the repository.
    void Configure(const std::string& prefix) {
        const auto lines = test::ReadmeRecipe(prefix);
        ASSERT_EQ(lines.size(), 1u) << prefix;
        ASSERT_EQ(Run(lines[0]).Status, 0) << lines[0];
    }
    void Commit(const std::string& message) {
        const TScriptRun run = Run("git add -A && git commit -qm " + Quoted(message));
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    }
    std::string Stored(const std::string& path) { return Run("git cat-file blob :" + path).Out; }
};

TEST_F(GitRecipesTest, TheReadmeTakesFormsOfEveryCaseAndKind) {
    const auto attributes = test::ReadmeRecipe("*.");
    WriteFileBytes(Repo / ".gitattributes", "");
    for (const std::string& line : attributes)
        WriteFileBytes(Repo / ".gitattributes",
                       ReadFileBytes(Repo / ".gitattributes") + line + "\n");
    for (const char* name : {"a.dfm", "b.DFM", "c.Dfm", "d.fmx", "e.FMX", "f.xfm", "g.XFM"}) {
        const TScriptRun run = Run(std::string("git check-attr diff filter merge -- ") + name);
        EXPECT_EQ(run.Out, std::string(name) + ": diff: dfm\n" + name + ": filter: dfm\n" + name +
                               ": merge: dfm\n");
    }
    EXPECT_EQ(Run("git check-attr diff -- a.pas").Out, "a.pas: diff: unspecified\n");
}

TEST_F(GitRecipesTest, CleanFilterStoresTheTextAndTheCheckoutWritesIt) {
    UseReadmeRecipes();
    Commit("attributes");
    const std::string binary = Form("OK", 100);
    const std::string text = "object Form1: TForm1\n\tLeft = 100\nend\n";
    for (const char* name : {"Form1.dfm", "Upper.DFM", "Cross.fmx"})
        WriteFileBytes(Repo / name, binary);
    WriteFileBytes(Repo / "Text.dfm", text);
    const TScriptRun add = Run("git add -A && git status --porcelain");
    ASSERT_EQ(add.Status, 0) << add.Err;
    // Staged and nothing else: the working copy, still binary, counts as unchanged.
    EXPECT_EQ(add.Out, "A  Cross.fmx\nA  Form1.dfm\nA  Text.dfm\nA  Upper.DFM\n");
    for (const char* name : {"Form1.dfm", "Upper.DFM", "Cross.fmx"}) {
        EXPECT_EQ(Stored(name), CatText(Repo / name)) << name;
        EXPECT_EQ(ReadFileBytes(Repo / name), binary) << name;
    }
    EXPECT_EQ(Stored("Form1.dfm").rfind("object Form1: TForm1\r\n  Left = 100\r\n", 0), 0u);
    EXPECT_EQ(Stored("Text.dfm"), text);
    Commit("forms");

    const TScriptRun checkout = Run("rm Form1.dfm && git checkout -- Form1.dfm");
    ASSERT_EQ(checkout.Status, 0) << checkout.Err;
    EXPECT_EQ(ReadFileBytes(Repo / "Form1.dfm"), Stored("Form1.dfm"));
    EXPECT_EQ(Run("git status --porcelain").Out, "");

    // A form that does not convert is refused, and nothing of it is stored.
    WriteFileBytes(Repo / "Broken.dfm", Damaged());
    const TScriptRun refused = Run("git add Broken.dfm");
    EXPECT_NE(refused.Status, 0);
    EXPECT_NE(refused.Err.find("veskdfm: -: Stream read error"), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("Broken.dfm"), std::string::npos) << refused.Err;
    EXPECT_EQ(Run("git ls-files --stage Broken.dfm").Out, "");
}

TEST_F(GitRecipesTest, DiffFilterWalksAHistoryWithADamagedFormWithoutAWord) {
    UseReadmeRecipes();
    Commit("attributes");
    // The root names RUSSIAN_CHARSET: its text reads differently in Unicode IDEs, which cat
    // would warn of on standard error, naming git's temporary file.
    const std::string russian = test::RussianForm();
    Run("git config --unset filter.dfm.clean"); // so that binary forms are committed as such
    ASSERT_EQ(Run("git config --unset filter.dfm.required").Status, 0);
    WriteFileBytes(Repo / "Unit1.DFM", russian);
    Commit("first");
    WriteFileBytes(Repo / "Unit1.DFM", Damaged());
    Commit("damaged");
    WriteFileBytes(Repo / "Unit1.DFM", Form("Fixed", 7));
    Commit("fixed");

    const TScriptRun log = Run("git log -p --no-color");
    EXPECT_EQ(log.Status, 0);
    EXPECT_EQ(log.Err, "");
    EXPECT_NE(log.Out.find("+veskdfm: this form does not convert: Stream read error\n"),
              std::string::npos)
        << log.Out;
    EXPECT_NE(log.Out.find("+  Caption = 'Fixed'"), std::string::npos) << log.Out;
    EXPECT_NE(log.Out.find("+  Caption = #200#224"), std::string::npos) << log.Out;
    EXPECT_EQ(log.Out.find("Binary files"), std::string::npos) << log.Out;
}

// A form that names no character set reads alike for every developer with auto:N, and
// differently by locale with plain auto.
TEST_F(GitRecipesTest, CodePageAutoWithAFallbackGivesEveryLocaleTheSameText) {
    UseReadmeRecipes();
    ASSERT_EQ(Run("git config --unset filter.dfm.clean").Status, 0);
    ASSERT_EQ(Run("git config --unset filter.dfm.required").Status, 0);
    WriteFileBytes(Repo / "Form1.dfm", Form("\xB0\xA1", 1)); // 949: one Korean character
    Commit("one");
    WriteFileBytes(Repo / "Form1.dfm", Form("\xB0\xA2", 1));
    const auto diff = [&](const char* locale) {
        return Run(std::string("LANG=") + locale + " git diff --no-color").Out;
    };
    EXPECT_EQ(diff("ko_KR.UTF-8"), diff("C.UTF-8"));
    EXPECT_NE(diff("ko_KR.UTF-8").find("Caption = #176#161"), std::string::npos);

    ASSERT_EQ(Git("config diff.dfm.textconv 'veskdfm cat --textconv --codepage auto'"), 0);
    EXPECT_NE(diff("ko_KR.UTF-8"), diff("C.UTF-8"));
}

TEST_F(GitRecipesTest, ScriptsReadCommittedFormsThroughStandardInputAndPipes) {
    const std::string binary = Form("OK", 100);
    WriteFileBytes(Repo / "Form1.dfm", binary);
    Commit("one");
    const std::string text = CatText(Repo / "Form1.dfm");
    EXPECT_EQ(Run("git show HEAD:Form1.dfm | veskdfm cat --codepage auto:1252 -").Out, text);
    EXPECT_EQ(Run("cat Form1.dfm | veskdfm cat --codepage auto:1252 /dev/stdin").Out, text);
    EXPECT_EQ(Run("veskdfm cat --codepage auto:1252 /dev/stdin", binary).Out, text);
    EXPECT_EQ(Run("git show HEAD:Form1.dfm | veskdfm detect -").Out, "Binary\t-\n");

    // The committed binary against the converted working copy, and against a changed one.
    ASSERT_EQ(Run("veskdfm convert -q Form1.dfm").Status, 0);
    const TScriptRun same = Run("veskdfm compare <(git show HEAD:Form1.dfm) Form1.dfm");
    EXPECT_EQ(same.Status, 0) << same.Err;
    ASSERT_EQ(Run("sed -i 's/Left = 100/Left = 101/' Form1.dfm").Status, 0);
    const TScriptRun differs = Run("git show HEAD:Form1.dfm | veskdfm compare - Form1.dfm");
    EXPECT_EQ(differs.Status, 1) << differs.Err;
    EXPECT_EQ(differs.Out, "Form1.Left\n< 100\n> 101\n");
    const TScriptRun trouble = Run("veskdfm compare <(printf 'x') Form1.dfm");
    EXPECT_EQ(trouble.Status, 2);
    EXPECT_EQ(trouble.Err.rfind("/dev/fd/", 0), 0u) << trouble.Err;

    const TScriptRun conflict = Run("printf '<<<<<<< a\\n' | veskdfm check -");
    EXPECT_EQ(conflict.Status, 1);
    EXPECT_EQ(conflict.Out, "-:1:1: merge conflict marker \"<<<<<<<\"\n");
}

// Two branches that change the root line: the merge leaves its conflict marker on line 1,
// where the form no longer looks like one; check and the hook refuse it all the same.
TEST_F(GitRecipesTest, AConflictOnTheFirstLineFailsCheckAndTheHook) {
    WriteFileBytes(Repo / "Form1.dfm", "object Form1: TForm1\r\n  Left = 1\r\nend\r\n");
    Commit("base");
    ASSERT_EQ(Run("git switch -qc other").Status, 0);
    WriteFileBytes(Repo / "Form1.dfm", "object Form1: TOtherForm\r\n  Left = 1\r\nend\r\n");
    Commit("other");
    ASSERT_EQ(Run("git switch -q - && sed -i 's/TForm1/TMainForm/' Form1.dfm").Status, 0);
    Commit("main");
    EXPECT_EQ(Run("git merge -q other").Status, 1);
    ASSERT_EQ(ReadFileBytes(Repo / "Form1.dfm").rfind("<<<<<<< ", 0), 0u);

    const TScriptRun check = Run("veskdfm check Form1.dfm");
    EXPECT_EQ(check.Status, 1);
    EXPECT_EQ(check.Out, "Form1.dfm:1:1: merge conflict marker \"<<<<<<<\"\n");
    ASSERT_EQ(Run("cp " + Quoted(Contrib / "pre-commit") + " .git/hooks/").Status, 0);
    const TScriptRun commit = Run("git add Form1.dfm && git commit -qm merged");
    EXPECT_NE(commit.Status, 0);
    EXPECT_NE(commit.Err.find("Form1.dfm:1:1: merge conflict marker"), std::string::npos)
        << commit.Err;
    EXPECT_EQ(Run("git rev-parse -q --verify MERGE_HEAD >/dev/null").Status, 0); // not committed
}

TEST_F(GitRecipesTest, PreCommitHookReadsEachStagedBlobByItsId) {
    const std::string hook = "bash " + Quoted(Contrib / "pre-commit") + " 2>&1";
    const std::string text = "object A: TA\r\nend\r\n";
    // A link committed, then replaced by a binary form: a change of type.
    WriteFileBytes(Repo / "target.txt", text);
    fs::create_symlink("target.txt", Repo / "Link.dfm");
    Commit("link");
    fs::remove(Repo / "Link.dfm");
    WriteFileBytes(Repo / "Link.dfm", Form("OK", 1));
    ASSERT_EQ(Git("add Link.dfm"), 0);
    ASSERT_EQ(Run("git diff --cached --name-status").Out, "T\tLink.dfm\n");
    const TScriptRun retyped = Run(hook);
    EXPECT_EQ(retyped.Status, 1);
    EXPECT_EQ(retyped.Out.rfind("Link.dfm\n", 0), 0u) << retyped.Out;
    ASSERT_EQ(Run("git reset -q && git checkout -- Link.dfm").Status, 0);

    // Names that git's ":N:path" syntax would take for stages of other paths.
    WriteFileBytes(Repo / "x.dfm", text);
    WriteFileBytes(Repo / "0:x.dfm", Form("OK", 1));
    WriteFileBytes(Repo / "1:2.dfm", text);
    ASSERT_EQ(Git("add x.dfm 1:2.dfm"), 0);
    const TScriptRun clean = Run(hook);
    EXPECT_EQ(clean.Status, 0) << clean.Out;
    ASSERT_EQ(Git("add 0:x.dfm"), 0);
    const TScriptRun binary = Run(hook);
    EXPECT_EQ(binary.Status, 1);
    EXPECT_EQ(binary.Out.rfind("0:x.dfm\n", 0), 0u) << binary.Out;
    ASSERT_EQ(Run("git reset -q").Status, 0);

    // The code page pinned in the repository's configuration, whatever the locale: the set
    // member "aソ" of 932 reads only in 932.
    WriteFileBytes(Repo / "Sjis.dfm", "object F: TF\n  Options = [a\x83\x5C]\nend\n");
    ASSERT_EQ(Git("add Sjis.dfm"), 0);
    ASSERT_EQ(Git("config veskdfm.codepage 1252"), 0);
    EXPECT_EQ(Run(hook).Status, 1);
    ASSERT_EQ(Git("config veskdfm.codepage auto:932"), 0);
    const TScriptRun pinned = Run(hook);
    EXPECT_EQ(pinned.Status, 0) << pinned.Out;
}

// One branch edits the binary form as an old IDE would; the other converts it to text and
// edits another value. The README's merge driver merges the two as text.
TEST_F(GitRecipesTest, MergeDriverMergesABinaryAndATextSideAsText) {
    UseReadmeRecipes();
    ASSERT_EQ(Run("git config --unset filter.dfm.clean").Status, 0); // binary stays binary
    ASSERT_EQ(Run("git config --unset filter.dfm.required").Status, 0);
    WriteFileBytes(Repo / "Form1.dfm", Form("OK", 100));
    Commit("base");
    ASSERT_EQ(Run("git switch -qc ide").Status, 0);
    WriteFileBytes(Repo / "Form1.dfm", Form("Cancel", 100));
    Commit("caption");
    ASSERT_EQ(Run("git switch -qc text HEAD~1 && veskdfm convert -q --codepage 1252 Form1.dfm &&"
                  " sed -i 's/Left = 100/Left = 120/' Form1.dfm")
                  .Status,
              0);
    Commit("converted");

    const TScriptRun merge = Run("git merge -q --no-edit ide");
    ASSERT_EQ(merge.Status, 0) << merge.Out << merge.Err;
    const std::string merged = ReadFileBytes(Repo / "Form1.dfm");
    EXPECT_EQ(merged, CatText(Repo / "Form1.dfm")); // text
    EXPECT_NE(merged.find("  Left = 120\r\n"), std::string::npos) << merged;
    EXPECT_NE(merged.find("  Caption = 'Cancel'\r\n"), std::string::npos) << merged;
    EXPECT_EQ(Run("veskdfm check Form1.dfm").Status, 0);
    WriteFileBytes(Dir / "expected.dfm", Form("Cancel", 120));
    EXPECT_EQ(Run("veskdfm compare Form1.dfm " + Quoted(Dir / "expected.dfm")).Status, 0);

    // Both sides change the caption: the conflict stays in the text, which check refuses.
    ASSERT_EQ(Run("sed -i \"s/'Cancel'/'Close'/\" Form1.dfm").Status, 0);
    Commit("close");
    ASSERT_EQ(Run("git switch -q ide").Status, 0);
    WriteFileBytes(Repo / "Form1.dfm", Form("Quit", 100));
    Commit("quit");
    EXPECT_EQ(Run("git merge -q --no-edit text").Status, 1);
    const TScriptRun check = Run("veskdfm check Form1.dfm");
    EXPECT_EQ(check.Status, 1);
    EXPECT_NE(check.Out.find("merge conflict marker \"<<<<<<<\""), std::string::npos) << check.Out;
    EXPECT_NE(ReadFileBytes(Repo / "Form1.dfm").find("<<<<<<< ours\r\n  Caption = 'Quit'\r\n"),
              std::string::npos)
        << ReadFileBytes(Repo / "Form1.dfm");
}

#else

TEST(GitRecipes, RunWhereBashAndGitAre) {
    GTEST_SKIP() << "the recipes are tried with bash and git on Linux";
}

#endif

} // namespace
} // namespace vesk
