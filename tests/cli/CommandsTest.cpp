/*
 * Drives the veskdfm commands by their argument lists and checks exit status, standard output and
 * standard error apart, along with the files left on disk. The runs go through Veskdfm, which
 * calls the tool inside the test's own process. In these tests 0 means success, 1 that a file
 * failed, and 2 that the arguments were refused. Converted text is compared with what
 * test::ConvertBytes makes of the same bytes, so cat and convert must agree with the converter
 * byte for byte. The report on a replaced file is tested without a command, by calling
 * ReportReplacement directly.
 */
#include "CliRun.h"
#include "ConvertDfmToText.h"
#include "FindingsReport.h"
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

// The caption is the two bytes B0 A1, which code page 949 reads as one character, 44032, and 1252
// as two. The text therefore differs by code page, and an option that was ignored would show.
const std::string Binary = test::Hex("FF0A00 00 3010 00000000 54504630 06 54466F726D31 05 "
                                     "466F726D31 07 43617074696F6E 06 02 B0A1 00 00");

// GoogleTest builds a new fixture for each test, so a form converted by one test is binary again
// for the next.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(Form, Binary);
        WriteFileBytes(TextForm, "object X: TX\r\nend\r\n");
        // The signature alone, with no form after it: cat and convert both answer it with "Invalid
        // stream format" and status 1.
        WriteFileBytes(Broken, "TPF0");
    }
    // Must stay above the paths: members are initialised in the order of their declaration, and
    // each path is built from Dir.
    test::TTempDir Dir;
    fs::path Form = Dir / "Form1.dfm";
    fs::path TextForm = Dir / "Text.dfm";
    fs::path Broken = Dir / "Broken.dfm";
};

TEST_F(CommandsTest, CatWritesExactlyTheConvertersBytesAndChangesNothing) {
    for (const unsigned codePage : {949u, 1252u}) {
        const TRun run = Veskdfm({"cat", "--codepage", std::to_string(codePage), Form.string()});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out, test::ConvertBytes(Binary, codePage));
        EXPECT_EQ(run.Err, "");
    }
    // Also tries the option with its value after "=", where the loop above passes the value as an
    // argument of its own.
    EXPECT_NE(Veskdfm({"cat", "--codepage=949", Form.string()}).Out.find("#44032"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(Form), Binary);
    // The three files SetUp wrote and no more, so cat left neither a backup nor a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 3);
}

TEST_F(CommandsTest, CatFailureWritesOnlyTheMessage) {
    for (const fs::path& path : {Broken, Dir / "missing.dfm"}) {
        const TRun run = Veskdfm({"cat", "--codepage", "1252", path.string()});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err, "");
    }
    // The message is pinned only for the broken form; for the missing file the loop asks just that
    // there is one.
    EXPECT_EQ(Veskdfm({"cat", "--codepage", "1252", Broken.string()}).Err,
              "veskdfm: " + Broken.string() + ": Invalid stream format\n");
}

TEST_F(CommandsTest, DetectPrintsEachFormat) {
    // The missing file comes last and turns the status to 1, but the lines of the two readable
    // files are still printed.
    const TRun run =
        Veskdfm({"detect", Form.string(), TextForm.string(), (Dir / "missing").string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Binary\t" + Form.string() + "\nText\t" + TextForm.string() + "\n");
    EXPECT_EQ(run.Err,
              "veskdfm: " + (Dir / "missing").string() + ": " + test::NoSuchFileText() + "\n");
}

TEST_F(CommandsTest, ConvertGoesOnAfterAFailureAndCountsBinaryFiles) {
    // The broken form comes first, so a command that stopped at its first failure would leave
    // Form1.dfm binary. The text form is listed but not counted, hence "1 file" for three paths.
    const TRun run = Veskdfm({"convert", "--backup", "--codepage", "949", Broken.string(),
                              Form.string(), TextForm.string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Binary->Text\t" + Form.string() + "\nText\t" + TextForm.string() +
                           "\n1 file converted.\n");
    EXPECT_EQ(run.Err, "veskdfm: " + Broken.string() + ": Invalid stream format\n");
    EXPECT_EQ(ReadFileBytes(Form), test::ConvertBytes(Binary, 949));
    // The cast makes a copy for += to extend, giving Form1.dfm.bak and leaving Form as it is.
    EXPECT_EQ(ReadFileBytes(fs::path(Form) += ".bak"), Binary);

    // The same path now holds text, so a second run succeeds, converts nothing and counts 0.
    const TRun again = Veskdfm({"convert", "--codepage", "949", Form.string()});
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out, "Text\t" + Form.string() + "\n0 files converted.\n");
}

TEST_F(CommandsTest, BadUsageExitsWithTwo) {
    // In {"cat", "--codepage", Form} the option takes the path as its value, and {"convert", Form,
    // "-j"} ends before the value. For -j both 0 and 65 are out of range. Standard input can be
    // neither converted in place nor given to both sides of compare.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", Form.string()},
        {"cat"},
        {"cat", Form.string(), TextForm.string()},
        {"cat", "--codepage", Form.string()},
        {"cat", "--codepage", "12345", Form.string()},
        {"detect", "--backup", Form.string()},
        {"convert", "--nope", Form.string()},
        {"convert", "-j", "0", Form.string()},
        {"convert", "-j65", Form.string()},
        {"convert", "--jobs=two", Form.string()},
        {"convert", Form.string(), "-j"},
        {"check", "-j", "2", Form.string()},
        {"convert", "-", Form.string()},
        {"compare", "-", "-"},
        {"cat", "--codepage", "auto:", Form.string()},
        {"cat", "--codepage=auto:x", Form.string()},
        {"cat", "--codepage", "auto1252", Form.string()},
        {"cat", Form.string(), "-o"},
        {"detect", "-r", Form.string()},
        {"check", "-rx", Form.string()},
        {"check", "--quiet=yes", Form.string()},
    };
    for (const auto& args : cases) {
        const TRun run = Veskdfm(args);
        // The first case has no arguments at all, so args[0] may be read only after the empty
        // check.
        EXPECT_EQ(run.Status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("usage: veskdfm"), std::string::npos);
    }
    // Many of the cases name this form after convert; refused arguments must leave it untouched.
    EXPECT_EQ(ReadFileBytes(Form), Binary);
    const TRun help = Veskdfm({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("veskdfm cat"), std::string::npos);
}

// What a replacement left is said per file: other names that keep the old form, and the old
// form at FILE.tmp when its removal failed.
TEST(ReplacementReportTest, NamesWhatTheReplacementLeft) {
    TTextFindings findings;
    std::ostringstream none;
    ReportReplacement(none, "D/F.dfm", findings);
    EXPECT_EQ(none.str(), "");
    // The count includes the file's own name, so 2 leaves one other, and the message says "the
    // other name keeps".
    findings.HardLinks = 2;
    findings.OldFileLeft = "Input/output error";
    std::ostringstream both;
    ReportReplacement(both, "D/F.dfm", findings);
    EXPECT_EQ(both.str(), "veskdfm: D/F.dfm.tmp: warning: holds the old form, which could not be "
                          "removed (Input/output error); remove it\n"
                          "veskdfm: D/F.dfm: the file has 2 hard links; the other name keeps the "
                          "old form\n");
}

#ifndef _WIN32
// A named path that cannot be examined is an error naming it as given, never an empty folder.
TEST(CommandsReadErrorTest, NamedPathThatCannotBeExaminedIsAnErrorNamingIt) {
    test::TTempDir dir;
    // The link's target is its own name, looked up in the same folder, so resolving it never ends
    // and the system gives up with an error.
    const fs::path loop = dir / "loop.dfm";
    fs::create_symlink("loop.dfm", loop);
    for (const char* command : {"check", "convert", "detect"}) {
        SCOPED_TRACE(command);
        const TRun run = Veskdfm({command, loop.string()});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("veskdfm: " + loop.string() + ": "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("Too many levels of symbolic links"), std::string::npos) << run.Err;
    }
}
#endif

#ifdef __linux__
// A read that fails (a failing disk or share) is an error naming the file and the reason,
// never the end of the input: reading /proc/self/mem from its start fails with EIO at once.
TEST(CommandsReadErrorTest, ReadFailureIsAnErrorNotAnEmptyForm) {
    const std::string failing = "/proc/self/mem";
    const std::vector<std::vector<std::string>> commands = {
        {"cat", failing},    {"cat", "--textconv", failing}, {"check", failing},
        {"detect", failing}, {"convert", failing},           {"convert", "--to-binary", failing},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const TRun run = Veskdfm(args);
        if (args[1] == "--textconv") {
            // git shows what textconv prints, so the reason is the text, not an empty form.
            EXPECT_NE(run.Out.find("Input/output error"), std::string::npos) << run.Out;
            // Only the text is checked for --textconv; the status and message expected below
            // belong to the other commands.
            continue;
        }
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("veskdfm: " + failing + ": "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("Input/output error"), std::string::npos) << run.Err;
    }
}
#endif

} // namespace
} // namespace vesk
