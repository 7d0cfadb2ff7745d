// veskdfm as a gate for continuous integration: no silent skips, no false greens, no walks out
// of the tree, output failures and odd names reported.
#include "CliRun.h"
#include "FdOutputBuf.h"
#include "FileStream.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::TTempDir;
using test::WriteFileBytes;

// The binary sample of these tests; the ResourceHeader case expects detect to call it Binary, and
// the convert tests use it as their source form.
std::string BinaryForm() {
    return Hex("FF 0A 00 54 46 4F 52 4D 31 00 30 10 12 00 00 00"
               "54 50 46 30 06 54 46 6F 72 6D 31 05 46 6F 72 6D 31 00 00");
}

using test::TRun;
using test::Veskdfm;

struct TOddCase {
    const char* Name;
    std::string Bytes;
    // The word detect prints before the tab and the path.
    const char* Detected;
    bool CheckFails;
    std::string CheckSays; // after the path on check's line
};

// Google Test finds this overload by argument-dependent lookup and shows the case by its name in
// messages instead of dumping its bytes.
void PrintTo(const TOddCase& c, std::ostream* os) {
    *os << c.Name;
}

class OddFiles : public testing::TestWithParam<TOddCase> {
protected:
    TTempDir Dir;
};

// Only a resource header or the signature makes a file binary for detect and check. Check
// reads every other file as a text form, whatever its first bytes: what does not read fails
// with the place and the reason.
TEST_P(OddFiles, DetectNamesOnlyRealFormsBinaryAndCheckReadsTheRestAsText) {
    const fs::path file = Dir / "a.dfm";
    WriteFileBytes(file, GetParam().Bytes);
    // Detect answers with status 0 even for Unknown: it reports what it sees and passes no
    // judgement.
    const TRun detect = Veskdfm({"detect", file.string()});
    EXPECT_EQ(detect.Status, 0);
    EXPECT_EQ(detect.Out, std::string(GetParam().Detected) + "\t" + file.string() + "\n");
    // Check gets the folder, not the file, so the file must also be found by the walk; an odd file
    // may not be skipped silently.
    const TRun check = Veskdfm({"check", Dir.Path().string()});
    EXPECT_EQ(check.Status, GetParam().CheckFails ? 1 : 0);
    // For the two binary cases CheckSays is empty, so the line is the bare path. For a text that
    // does not read, the place and reason follow the path directly.
    EXPECT_EQ(check.Out, GetParam().CheckFails ? file.string() + GetParam().CheckSays + "\n" : "");
    EXPECT_EQ(check.Err, "");
}

// Starts with a colon because it is joined straight to the path, giving a.dfm:1:1: and the reason.
const std::string NoObject = ":1:1: expected \"object\", \"inherited\" or \"inline\" but found ";

// The two commands may disagree: EmptyFirstLine is Unknown to detect yet reads as a form, while
// ByteOrderMarkOnly is detected as UTF8Text but fails check, since no object follows the mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddFiles,
    testing::Values(
        TOddCase{"Empty", "", "Unknown", true, ":1:1: empty file, not a form"},
        TOddCase{"ZeroByte", std::string(1, '\0'), "Unknown", true, NoObject + "the byte #0"},
        TOddCase{"FFByte", Hex("FF"), "Unknown", true, NoObject + "the byte #255"},
        TOddCase{"Utf16Text", Hex("FF FE 6F 00 62 00"), "Unknown", true,
                 NoObject + "the byte #255"},
        TOddCase{"FourZeros", Hex("00 00 00 00 01"), "Unknown", true, NoObject + "the byte #0"},
        TOddCase{"ConflictOnTheFirstLine",
                 "<<<<<<< HEAD\r\nobject A: TA\r\n=======\r\nobject B: TB\r\n>>>>>>> o\r\nend\r\n",
                 "Unknown", true, ":1:1: merge conflict marker \"<<<<<<<\""},
        TOddCase{"EmptyFirstLine", "\nobject A: TA\nend\n", "Unknown", false, ""},
        TOddCase{"ByteOrderMarkOnly", Hex("EF BB BF"), "UTF8Text", true,
                 NoObject + "the end of the text"},
        TOddCase{"ResourceHeader", BinaryForm(), "Binary", true, ""},
        TOddCase{"BareSignature", "TPF0\x06TForm1", "Binary", true, ""},
        TOddCase{"Text", "object A: TA\r\nend\r\n", "Text", false, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

#ifndef _WIN32
struct TUnreachableCase {
    const char* Name;
    // Creates the obstacle under root and returns the path that the error message must name.
    std::function<std::string(const fs::path& root)> Build; // the path reported
    // Set where the obstacle rests on permission bits, which the superuser passes.
    bool NeedsNonRoot;
};

void PrintTo(const TUnreachableCase& c, std::ostream* os) {
    *os << c.Name;
}

class Unreachable : public testing::TestWithParam<TUnreachableCase> {
protected:
    // The body runs before Dir is destroyed, so the locked folder can be searched again when its
    // contents are removed. The error_code overload keeps the cases that have no such folder from
    // throwing.
    ~Unreachable() override {
        std::error_code ignored;
        fs::permissions(Dir / "locked", fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    TTempDir Dir;
};

// What the walk cannot open or search fails check and convert with the path and the reason.
TEST_P(Unreachable, FailsCheckAndConvert) {
    if (GetParam().NeedsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    // A good text form lies beside the obstacle, so status 1 can come from the obstacle alone.
    WriteFileBytes(Dir / "t.dfm", "object A: TA\r\nend\r\n");
    const std::string reported = GetParam().Build(Dir.Path());
    for (const char* command : {"check", "convert"}) {
        // The option -L is needed for the two link cases: without it the walk takes no links and
        // would not meet the obstacle.
        const TRun run = Veskdfm({command, "-r", "-L", Dir.Path().string()});
        EXPECT_EQ(run.Status, 1) << command;
        EXPECT_NE(run.Err.find("veskdfm: " + reported + ": "), std::string::npos)
            << command << ": " << run.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Unreachable,
    testing::Values(TUnreachableCase{"LoopOfLinks",
                                     [](const fs::path& root) {
                                         fs::create_directory(root / "sub");
                                         // The target is relative to the folder holding the link,
                                         // so sub/up leads back to root and following it would
                                         // never end.
                                         fs::create_directory_symlink("..", root / "sub" / "up");
                                         return (root / "sub" / "up").string();
                                     },
                                     false},
                    TUnreachableCase{"DanglingFormLink",
                                     [](const fs::path& root) {
                                         fs::create_symlink("gone.dfm", root / "b.dfm");
                                         return (root / "b.dfm").string();
                                     },
                                     false},
                    TUnreachableCase{"UnsearchableFolder",
                                     [](const fs::path& root) {
                                         fs::create_directory(root / "locked");
                                         WriteFileBytes(root / "locked" / "b.dfm", BinaryForm());
                                         // Without the execute bit the folder can still be listed
                                         // but nothing in it can be opened. The walk therefore
                                         // learns the name b.dfm and fails on the file, which is
                                         // why the file's path is reported, not the folder's. The
                                         // form has to be written before the bit goes.
                                         fs::permissions(root / "locked", fs::perms::owner_exec,
                                                         fs::perm_options::remove);
                                         return (root / "locked" / "b.dfm").string();
                                     },
                                     true}),
    [](const auto& test) { return std::string(test.param.Name); });
#endif

TEST(CliGate, MissingNamedPathFailsCheckAndConvert) {
    TTempDir dir;
    for (const char* command : {"check", "convert"}) {
        const TRun run = Veskdfm({command, (dir / "missing.dfm").string()});
        EXPECT_EQ(run.Status, 1);
        // The whole error text is compared, so the failure must be reported once, with nothing
        // else around it.
        EXPECT_EQ(run.Err, "veskdfm: " + (dir / "missing.dfm").string() + ": " +
                               test::NoSuchFileText() + "\n");
    }
}

TEST(CliGate, WalksEnterLinkedFoldersOnlyWhenAsked) {
#ifdef _WIN32
    // The skip returns from the test, so the code below is compiled on Windows but does not run
    // there.
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
    TTempDir tree, outside;
    WriteFileBytes(outside / "far.dfm", BinaryForm());
    fs::create_directory_symlink(outside.Path(), tree / "link");
    const TRun plain = Veskdfm({"convert", "-r", tree.Path().string()});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    // A link that is not followed is no failure: the run ends with status 0 and a count of zero,
    // and the form behind the link keeps its bytes.
    EXPECT_EQ(plain.Out, "0 files converted.\n");
    EXPECT_EQ(test::ReadFileBytes(outside / "far.dfm"), BinaryForm());
    const TRun followed = Veskdfm({"check", "-r", "--follow-links", tree.Path().string()});
    EXPECT_EQ(followed.Status, 1);
    // The form is reported by its path through the link, not by its real place in the other
    // folder.
    EXPECT_EQ(followed.Out, (tree / "link" / "far.dfm").string() + "\n");
}

// Anyone who can plant a link in a tree must not make a walk rewrite a form outside it: without
// -L no link is taken, to a folder or to a file; a path named as given still is.
TEST(CliGate, WalksTakeNoLinksUnlessAsked) {
    TTempDir tree, outside;
    WriteFileBytes(outside / "far.dfm", BinaryForm());
    WriteFileBytes(outside / "o.dfm", BinaryForm());
    // Creating the link may fail, or may leave something other than a symbolic link; either way
    // the cases below would prove nothing.
    if (!test::CreateFileLink(outside / "o.dfm", tree / "x.dfm") || !fs::is_symlink(tree / "x.dfm"))
        GTEST_SKIP() << "no symbolic links to files here";
    const std::string x = (tree / "x.dfm").string();
    // The folder runs without -L find nothing, with or without -r. The same link is reported once
    // -L is given or once it is named itself.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        int Status;
    } cases[] = {
        {{"check", tree.Path().string()}, "", 0},
        {{"check", "-r", tree.Path().string()}, "", 0},
        {{"convert", "-r", tree.Path().string()}, "0 files converted.\n", 0},
        {{"check", "-r", "-L", tree.Path().string()}, x + "\n", 1},
        {{"check", x}, x + "\n", 1},
    };
    for (const auto& c : cases) {
        const TRun run = Veskdfm(c.Args);
        EXPECT_EQ(run.Out, c.Out) << c.Args[1];
        EXPECT_EQ(run.Status, c.Status) << c.Args[1];
        // Compared after each run, because a convert that followed the link would have rewritten
        // this file outside the tree.
        EXPECT_EQ(test::ReadFileBytes(outside / "o.dfm"), BinaryForm());
    }
}

// Both directions refuse a form the user may not write and go on with the next file; they
// convert a form with other hard links, naming how many it has.
TEST(CliGate, ConvertRefusesReadOnlyFormsAndWarnsOfHardLinks) {
    const std::string text = "object Form1: TForm1\r\nend\r\n";
    for (const bool toBinary : {false, true}) {
        SCOPED_TRACE(toBinary ? "to binary" : "to text");
        TTempDir dir;
        const fs::path locked = dir / "locked.dfm", linked = dir / "linked.dfm";
        // The source is always the opposite of the target format, so a conversion has real work to
        // do in both passes.
        const std::string form = toBinary ? text : BinaryForm();
        WriteFileBytes(locked, form);
        WriteFileBytes(linked, form);
        fs::permissions(locked,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        std::error_code error;
        // Some file systems have no hard links. The error is kept rather than thrown, and the
        // expectations below then drop the warning and the check of the second name.
        fs::create_hard_link(linked, dir / "other.dfm", error);
        std::vector<std::string> args = {"convert", "--codepage", "1252"};
        if (toBinary) args.push_back("--to-binary");
        args.push_back(locked.string());
        args.push_back(linked.string());
        const TRun run = Veskdfm(args);
        // The refused file alone makes the status 1, although the file after it is converted.
        EXPECT_EQ(run.Status, 1);
        const std::string refused = "veskdfm: " + locked.string() + ": the file is read-only\n";
        // The count includes the name being converted: linked.dfm and other.dfm make 2.
        const std::string warned = "veskdfm: " + linked.string() +
                                   ": the file has 2 hard links; the other name keeps the old "
                                   "form\n";
        EXPECT_EQ(run.Err, error ? refused : refused + warned);
        EXPECT_EQ(run.Out, std::string(toBinary ? "Text->Binary\t" : "Binary->Text\t") +
                               linked.string() + "\n1 file converted.\n");
        EXPECT_EQ(test::ReadFileBytes(locked), form);
        if (!error) {
            // The second name still holds the source bytes, so the conversion must not write
            // through to the file both names shared.
            EXPECT_EQ(test::ReadFileBytes(dir / "other.dfm"), form);
        }
        // Write permission returns before dir is destroyed at the end of the pass, since Windows
        // refuses to delete a read-only file.
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    }
}

// A stream that takes nothing, as standard output on a full disk.
class TFullBuffer : public std::streambuf {
protected:
    // No buffer is set, so the first character written already arrives here, and the eof answer
    // makes the stream go bad.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CliGate, OutputThatCannotBeWrittenFailsTheRun) {
    TTempDir dir;
    WriteFileBytes(dir / "t.dfm", "object A: TA\r\nend\r\n");
    WriteFileBytes(dir / "b.dfm", BinaryForm());
    // Each of these runs would end with 0 or 1 on a working stream. The check of a binary form
    // gives 1 anyway, so there the message is what proves the failure was noticed.
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"convert", "--help"},
        {"detect", (dir / "t.dfm").string()},
        {"check", (dir / "b.dfm").string()},
        {"convert", (dir / "t.dfm").string()},
    };
    for (const auto& args : runs) {
        TFullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(RunVeskDfm(args, out, err), 1) << args[0];
        const std::string expected = "veskdfm: standard output: Stream write error\n";
        // The end of the error text is compared, which leaves room for other messages before it.
        EXPECT_EQ(err.str().substr(err.str().size() - expected.size()), expected) << args[0];
    }
}

#ifndef _WIN32
// The program's own standard output says why it failed.
TEST(CliGate, FailedStandardOutputSaysWhy) {
    // On Linux this device refuses every write with ENOSPC, as a full disk does.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    std::ostringstream err;
    {
        // The inner block destroys the stream and its buffer before the descriptor is closed.
        TFdOutputBuf full(fd);
        std::ostream out(&full);
        EXPECT_EQ(RunVeskDfm({"--help"}, out, err), 1);
    }
    ::close(fd);
    // Here the system's reason is known and printed, where the plain stream buffer of the test
    // above yields just the general write error.
    EXPECT_EQ(err.str(), "veskdfm: standard output: " + SystemErrorText(ENOSPC) + "\n");
}
#endif

TEST(CliGate, EveryCommandPrintsItsHelp) {
    for (const char* command : {"cat", "detect", "convert", "check"}) {
        const TRun run = Veskdfm({command, "--help"});
        EXPECT_EQ(run.Status, 0) << command;
        // Searching backwards from position 0 can match at the start alone, so this tests that the
        // help begins with the program's name.
        EXPECT_EQ(run.Out.rfind("veskdfm - ", 0), 0u) << command;
    }
}

TEST(CliGate, UnicodeCodePagesAreRefusedSayingWhy) {
    for (const char* page : {"1200", "1201", "12000", "65000", "65001", "54321"}) {
        // No x.dfm is created, so the refusal must come from the option itself; it has status 2,
        // like other misuse.
        const TRun run = Veskdfm({"cat", "--codepage", page, "x.dfm"});
        EXPECT_EQ(run.Status, 2) << page;
        EXPECT_NE(run.Err.find(std::string("Code page ") + page + " is not supported: "),
                  std::string::npos)
            << run.Err;
    }
}

#ifndef _WIN32
TEST(CliGate, ControlCharactersInPathsAreEscaped) {
    TTempDir dir;
    // Printed raw, this name would split one result into two lines and mislead a script that reads
    // a path per line.
    WriteFileBytes(dir / "two\nlines.dfm", BinaryForm());
    WriteFileBytes(dir / "tab\there.dfm", BinaryForm());
    const TRun run = Veskdfm({"check", dir.Path().string()});
    EXPECT_EQ(run.Status, 1);
    // The output holds a backslash and a letter in place of each control character. The tab file
    // comes first although it was created second.
    EXPECT_EQ(run.Out,
              (dir / "tab\\there.dfm").string() + "\n" + (dir / "two\\nlines.dfm").string() + "\n");
}
#endif

} // namespace
} // namespace vesk
