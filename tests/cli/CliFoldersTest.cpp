// veskdfm's folder arguments (walked by the finder), check, and the progress counter.
#include "CliRun.h"
#include "ProgressCounter.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

// A binary form of one empty object, with its resource header.
std::string BinaryForm() {
    return Hex("FF 0A 00 54 46 4F 52 4D 31 00 30 10 12 00 00 00"
               "54 50 46 30 06 54 46 6F 72 6D 31 05 46 6F 72 6D 31 00 00");
}
// Serves twice: as a text form that check passes, and as the exact bytes expected when BinaryForm
// is converted.
const std::string TextForm = "object Form1: TForm1\r\nend\r\n";

using test::TRun;
using test::Veskdfm;

// R/a.dfm binary, R/t.dfm text, R/sub/B.DFM binary, R/sub/x.txt binary but not a form by
// name, R/.svn/h.dfm binary in a folder the walk skips.
class CliFolders : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FDir / "sub");
        fs::create_directories(FDir / ".svn");
        WriteFileBytes(FDir / "a.dfm", BinaryForm());
        WriteFileBytes(FDir / "t.dfm", TextForm);
        WriteFileBytes(FDir / "sub/B.DFM", BinaryForm());
        WriteFileBytes(FDir / "sub/x.txt", BinaryForm());
        WriteFileBytes(FDir / ".svn/h.dfm", BinaryForm());
    }
    // The folder without a trailing separator, or a path in it, with the system's separators.
    std::string R(const std::string& rel = "") const {
        // The expected output is compared as whole strings, so a relative part such as sub/B.DFM
        // must get the separators the program prints on this system.
        return rel.empty() ? FDir.Path().string()
                           : (FDir.Path() / fs::path(rel).make_preferred()).string();
    }

    // Google Test builds a new fixture for each test, so files converted or removed by one test
    // are back for the next.
    TTempDir FDir;
};

TEST_F(CliFolders, CheckListsBinaryFormsAndFailsWhenItFindsAny) {
    struct Case {
        std::vector<std::string> Args;
        std::string Out;
        int Status;
    };
    // Results follow the order of the arguments: with sub given before a.dfm, sub/B.DFM is listed
    // first. Status 1 means a binary form was listed; the text form alone gives no output and 0.
    const Case cases[] = {
        {{"check", R()}, R("a.dfm") + "\n", 1},
        {{"check", R() + "/"}, R("a.dfm") + "\n", 1}, // no doubled separator
        {{"check", "-r", R()}, R("a.dfm") + "\n" + R("sub/B.DFM") + "\n", 1},
        {{"check", "--recursive", R("sub"), R("a.dfm")},
         R("sub/B.DFM") + "\n" + R("a.dfm") + "\n",
         1},
        {{"check", R("t.dfm")}, "", 0},
        {{"check", "-r", R(".svn"), R("t.dfm")}, R(".svn/h.dfm") + "\n", 1}, // given, not found
        {{"check", R("sub/x.txt")}, R("sub/x.txt") + "\n", 1}, // a file is taken as given
    };
    for (const Case& c : cases) {
        const TRun run = Veskdfm(c.Args);
        EXPECT_EQ(run.Out, c.Out) << c.Args.back();
        EXPECT_EQ(run.Status, c.Status) << c.Args.back();
        EXPECT_EQ(run.Err, "");
    }
}

TEST_F(CliFolders, CheckOfTextOnlyFolderSucceeds) {
    // With a.dfm gone the top folder holds just the text form, so the plain check passes, while
    // the recursive one still fails on sub/B.DFM.
    fs::remove(FDir / "a.dfm");
    EXPECT_EQ(Veskdfm({"check", R()}).Status, 0);
    EXPECT_EQ(Veskdfm({"check", "-r", R()}).Status, 1);
}

TEST_F(CliFolders, CheckReportsAnUnreadableFileAsFailure) {
    // A failure to read shares status 1 with a binary form found; the empty output and the name on
    // the error stream tell the two apart.
    const TRun run = Veskdfm({"check", R("missing.dfm")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("missing.dfm"), std::string::npos);
}

TEST_F(CliFolders, ConvertWalksFoldersAndLeavesOtherFilesAlone) {
    const TRun run = Veskdfm({"convert", "-r", "--backup", "--codepage", "1252", R()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The files of a folder come before those of its subfolders, so t.dfm precedes sub/B.DFM. The
    // text form is listed but not counted: three lines, 2 files converted.
    EXPECT_EQ(run.Out, "Binary->Text\t" + R("a.dfm") + "\nText\t" + R("t.dfm") +
                           "\nBinary->Text\t" + R("sub/B.DFM") + "\n2 files converted.\n");
    EXPECT_EQ(ReadFileBytes(FDir / "a.dfm"), TextForm);
    EXPECT_EQ(ReadFileBytes(FDir / "sub/B.DFM"), TextForm);
    EXPECT_EQ(ReadFileBytes(FDir / "a.dfm.bak"), BinaryForm());
    EXPECT_EQ(ReadFileBytes(FDir / "sub/x.txt"), BinaryForm());
    // The walk from the root passes over .svn, so this form stays binary although it has the right
    // extension.
    EXPECT_EQ(ReadFileBytes(FDir / ".svn/h.dfm"), BinaryForm());
    // Backups are not forms: a second walk finds nothing to convert.
    EXPECT_EQ(Veskdfm({"check", "-r", R()}).Status, 0);
}

TEST_F(CliFolders, ConvertWithoutRecursionStaysInTheFolder) {
    const TRun run = Veskdfm({"convert", "--codepage", "1252", R()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFileBytes(FDir / "a.dfm"), TextForm);
    // Without -r the form one level down keeps its bytes, and without --backup no .bak file
    // appears beside the converted one.
    EXPECT_EQ(ReadFileBytes(FDir / "sub/B.DFM"), BinaryForm());
    EXPECT_FALSE(fs::exists(FDir / "a.dfm.bak"));
}

TEST_F(CliFolders, QuickRunOnATerminalDrawsNoCounter) {
    // The last argument makes the run behave as on a terminal. Even so, a run this short must
    // leave the error stream empty.
    const TRun run = Veskdfm({"convert", "--codepage", "1252", "-r", R()}, true);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
}

TEST(CliOptions, RecursionAndCheckOptionsAreCheckedPerCommand) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"check"},
                                               {"check", "--backup", "x.dfm"},
                                               {"check", "--jobs", "2", "x.dfm"},
                                               {"detect", "-r", "x.dfm"},
                                               {"cat", "-r", "x.dfm"}}) {
        // Misuse gives status 2 and the usage text, apart from the 1 of a failed check. The
        // commands accept different options: -r is refused by detect and cat, --backup and --jobs
        // by check, and check without a path is misuse too.
        const TRun run = Veskdfm(args);
        EXPECT_EQ(run.Status, 2) << args.back();
        EXPECT_NE(run.Err.find("usage:"), std::string::npos);
    }
}

TEST(ProgressCounter, CountsOnATerminalAndErasesItsLine) {
    std::ostringstream terminal;
    {
        // With a delay of zero the first step draws at once. The inner block ends the counter's
        // life, which erases the line.
        TProgressCounter progress(terminal, true, 3, std::chrono::milliseconds(0));
        progress.Step();
        progress.Step(); // within the redraw interval: not drawn
        EXPECT_EQ(terminal.str(), "\r1 of 3 files done");
    }
    // The erasure is a carriage return and the ANSI sequence that clears to the end of the line.
    EXPECT_EQ(terminal.str(), "\r1 of 3 files done\r\x1b[K");

    std::ostringstream pipe;
    // When told the stream is no terminal, the counter writes nothing, not even the erasing
    // sequence on Clear, so piped output gets no control characters.
    TProgressCounter silent(pipe, false, 3, std::chrono::milliseconds(0));
    silent.Step();
    silent.Clear();
    EXPECT_EQ(pipe.str(), "");
}

} // namespace
} // namespace vesk
