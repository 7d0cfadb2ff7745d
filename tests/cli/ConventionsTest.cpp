// The habits of command-line tools that veskdfm follows: combined short options, --version,
// "-" for standard input and pipes named as files, --quiet, cat -o, and no progress counter
// on a terminal that cannot erase a line.
#include "CliOptions.h"
#include "CliRun.h"
#include "FileStream.h"
#include "FormBuilder.h"
#include "ProgressCounter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TRun;
using test::Veskdfm;
using test::WriteFileBytes;

// Calls the parser directly, so no path needs to exist. In "-qo out" the o takes the next
// argument, in "-oout" the rest of its own. A value may look like an option: after --mask, "-r" is
// the mask and Recursive stays false. After "--", "-q" is a path.
TEST(CliOptionsTest, ShortOptionsCombineAndValuesFollowTheirOption) {
    const struct {
        std::vector<std::string> Args;
        bool Recursive, FollowLinks, Quiet;
        std::string Output;
        // 0 when no number was given. With auto:932 it holds the fallback 932 while FromForm is
        // true; with plain auto it stays 0; with 1251 alone FromForm is false.
        unsigned CodePage;
        bool FromForm;
        std::string Mask;
        std::vector<std::string> Paths;
    } cases[] = {
        {{"check", "-rLq", "x"}, true, true, true, "", 0, false, "*.dfm", {"x"}},
        {{"convert", "-rq", "-L", "x", "y"}, true, true, true, "", 0, false, "*.dfm", {"x", "y"}},
        {{"cat", "-qo", "out", "x"}, false, false, true, "out", 0, false, "*.dfm", {"x"}},
        {{"cat", "-oout", "x"}, false, false, false, "out", 0, false, "*.dfm", {"x"}},
        {{"cat", "--output=-r", "x"}, false, false, false, "-r", 0, false, "*.dfm", {"x"}},
        {{"cat", "--textconv", "x"}, false, false, true, "", 0, false, "*.dfm", {"x"}},
        {{"cat", "--codepage=auto:932", "-"}, false, false, false, "", 932, true, "*.dfm", {"-"}},
        {{"compare", "--codepage", "auto", "a", "b"},
         false,
         false,
         false,
         "",
         0,
         true,
         "*.dfm",
         {"a", "b"}},
        {{"compare", "--codepage", "1251", "a", "b"},
         false,
         false,
         false,
         "",
         1251,
         false,
         "*.dfm",
         {"a", "b"}},
        {{"convert", "--mask", "-r", "x"}, false, false, false, "", 0, false, "-r", {"x"}},
        {{"check", "--", "-q", "-"}, false, false, false, "", 0, false, "*.dfm", {"-q", "-"}},
    };
    for (const auto& c : cases) {
        const TCliOptions o = ParseCliOptions(c.Args);
        const std::string args = c.Args[1];
        EXPECT_EQ(o.Recursive, c.Recursive) << args;
        EXPECT_EQ(o.FollowLinks, c.FollowLinks) << args;
        EXPECT_EQ(o.Quiet, c.Quiet) << args;
        EXPECT_EQ(o.Output, c.Output) << args;
        EXPECT_EQ(o.Text.CodePage, c.CodePage) << args;
        EXPECT_EQ(o.Text.CodePageFromForm, c.FromForm) << args;
        EXPECT_EQ(o.Mask, c.Mask) << args;
        EXPECT_EQ(o.Paths, c.Paths) << args;
    }
}

TEST(CliOptionsTest, VersionIsTheProjectsVersion) {
    // The pieces are joined by the compiler as adjacent literals, so VESK_PROJECT_VERSION has to
    // be a string literal.
    const std::string line = "veskdfm (VeskDfmConvert) " VESK_PROJECT_VERSION "\n";
    // The first list spells out its type because the loop deduces the element type from it; bare
    // braces give none. The version wins over the rest of the line: "cat --version" succeeds
    // though cat without a path is bad usage, and "-rV" works inside combined options.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 {"-V"},
                                                 {"check", "-rV", "x"},
                                                 {"cat", "--version"}}) {
        const TRun run = Veskdfm(args);
        EXPECT_EQ(run.Status, 0) << args[0];
        EXPECT_EQ(run.Out, line) << args[0];
        EXPECT_EQ(run.Err, "");
    }
}

TEST(ProgressCounterTest, OnlyATerminalThatCanEraseALineGetsTheCounter) {
    // A null terminal name does not rule the counter out; only "dumb" does here, or output that is
    // not a terminal.
    EXPECT_TRUE(TProgressCounter::Wanted(true, nullptr));
    EXPECT_TRUE(TProgressCounter::Wanted(true, "xterm-256color"));
    EXPECT_FALSE(TProgressCounter::Wanted(true, "dumb"));
    EXPECT_FALSE(TProgressCounter::Wanted(false, "xterm"));
}

class InputsTest : public ::testing::Test {
protected:
    // Text.dfm is the 1252 conversion of Form.dfm, so the two compare as equal only when the
    // binary side is read with that code page too.
    void SetUp() override {
        WriteFileBytes(Form, Binary);
        WriteFileBytes(Text, test::ConvertBytes(Binary, 1252));
    }
    // cat warns of it, unless quiet.
    const std::string Binary = test::RussianForm();
    test::TTempDir Dir;
    fs::path Form = Dir / "Form.dfm";
    fs::path Text = Dir / "Text.dfm";
};

TEST_F(InputsTest, StandardInputServesEveryCommandThatReads) {
    const std::string text = test::ConvertBytes(Binary, 1252);
    // The last argument of Veskdfm is what the command reads as "-"; false before it says that
    // standard error is no terminal.
    const TRun cat = Veskdfm({"cat", "-q", "--codepage", "1252", "-"}, false, Binary);
    EXPECT_EQ(cat.Status, 0);
    EXPECT_EQ(cat.Out, text);
    EXPECT_EQ(cat.Err, "");
    // Standard input may stand among named files and is reported under the name "-".
    EXPECT_EQ(Veskdfm({"detect", "-", Text.string()}, false, Binary).Out,
              "Binary\t-\nText\t" + Text.string() + "\n");
    EXPECT_EQ(Veskdfm({"check", "-"}, false, text).Status, 0);
    EXPECT_EQ(Veskdfm({"check", "-"}, false, Binary).Out, "-\n");
    EXPECT_EQ(Veskdfm({"compare", "--codepage", "1252", "-", Text.string()}, false, Binary).Status,
              0);
    // Standard input, cat passes everything but a binary form as it is, an empty one too.
    EXPECT_EQ(Veskdfm({"cat", "-"}, false, "").Out, "");
    EXPECT_EQ(Veskdfm({"cat", "-"}, false, "no form\r\n").Out, "no form\r\n");
    // Without an input Veskdfm passes a null stream, unlike the empty one above; check must take
    // it as an empty file and not fail on it.
    EXPECT_EQ(Veskdfm({"check", "-"}).Out, "-:1:1: empty file, not a form\n"); // none at all
}

TEST_F(InputsTest, CatQuietAndItsChecks) {
    const TRun warned = Veskdfm({"cat", "--codepage", "1252", Form.string()});
    EXPECT_NE(warned.Err, "");
    const TRun quiet = Veskdfm({"cat", "-q", "--codepage", "1252", Form.string()});
    // Quiet may drop only the warning; the converted text has to stay the same.
    EXPECT_EQ(quiet.Out, warned.Out);
    EXPECT_EQ(quiet.Err, "");

    // The text is read back as convert does; --no-verify writes what the check refuses.
    WriteFileBytes(Form, test::FormWithProperty("Align", test::Hex("07 03") + "a b"));
    // The value "a b" has a space in it, so the line "Align = a b" does not read back as the
    // single value it came from. The check runs before anything is written, hence the empty
    // output.
    const TRun checked = Veskdfm({"cat", "--codepage", "1252", Form.string()});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Out, "");
    const TRun unchecked = Veskdfm({"cat", "--no-verify", "--codepage", "1252", Form.string()});
    EXPECT_EQ(unchecked.Status, 0);
    EXPECT_NE(unchecked.Out.find("Align = a b"), std::string::npos) << unchecked.Out;
}

TEST_F(InputsTest, CatWritesTheTextToTheOutputFileItself) {
    const std::string text = test::ConvertBytes(Binary, 1251);
    const fs::path out = Dir / "out.txt";
    // The file exists beforehand, so the comparison below also fails if old content is kept in
    // front of the text or after it.
    WriteFileBytes(out, "old content that is longer than nothing");
    const TRun run = Veskdfm({"cat", "-q", "--codepage=1251", "-o", out.string(), Form.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadFileBytes(out), text);
    // Never over the file read, by any of its names: a full disk would lose it.
    fs::create_hard_link(Form, Dir / "Other.dfm");
    // The second name is a hard link, which has a different path but is the same file; comparing
    // paths alone would let it through.
    for (const fs::path& name : {Form, Dir / "Other.dfm"}) {
        // Even with --textconv, which prints a read failure as text, this refusal gives status 1
        // and a message on standard error.
        const TRun same = Veskdfm({"cat", "--textconv", "-o", name.string(), Form.string()});
        EXPECT_EQ(same.Status, 1);
        EXPECT_EQ(same.Err, "veskdfm: " + name.string() +
                                ": It is the file read; veskdfm convert converts in place\n");
    }
    EXPECT_EQ(ReadFileBytes(Form), Binary);
}

#ifndef _WIN32
// The output is opened as a shell's ">" opens it: through a link, and a device is written to,
// never replaced (-o /dev/null). A write that fails (a full disk) is an error.
TEST_F(InputsTest, CatOutputGoesThroughLinksAndIntoDevices) {
    const std::string text = test::ConvertBytes(Binary, 1251);
    WriteFileBytes(Dir / "target.txt", "");
    fs::create_symlink("target.txt", Dir / "link.txt");
    ASSERT_EQ(
        Veskdfm({"cat", "-q", "--codepage=1251", "-o", (Dir / "link.txt").string(), Form.string()})
            .Status,
        0);
    // Writing a new file and renaming it over the link would leave a regular file here and an
    // empty target.txt.
    EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
    EXPECT_EQ(ReadFileBytes(Dir / "target.txt"), text);

    // Copies of /dev/null and /dev/full, made where the system lets us.
    const fs::path null = Dir / "null", full = Dir / "full";
    // Making device nodes usually needs privileges. The skip ends the test here, after the checks
    // on the link have already run.
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device nodes can be made here";
    EXPECT_EQ(Veskdfm({"cat", "-q", "-o", null.string(), Form.string()}).Status, 0);
    const TRun written = Veskdfm({"cat", "-q", "-o", full.string(), Form.string()});
    EXPECT_EQ(written.Status, 1);
    EXPECT_EQ(written.Err, "veskdfm: " + full.string() + ": Stream write error. " +
                               SystemErrorText(ENOSPC) + "\n");
    // symlink_status looks at the name itself and follows no link, so a device replaced by a file
    // or a link would be noticed.
    for (const fs::path& device : {null, full})
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device))) << device;
}
#endif

TEST_F(InputsTest, ConvertQuietPrintsNothingWhenAllIsWell) {
    // The folder also holds Text.dfm, which is already text; neither its line nor the final count
    // may be printed.
    const TRun run = Veskdfm({"convert", "-rq", "--codepage", "1251", Dir.Path().string()});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out + run.Err, "");
    EXPECT_EQ(ReadFileBytes(Form), test::ConvertBytes(Binary, 1251));
}

#ifndef _WIN32
// Writes the bytes into the FIFO once a reader has opened it; gives up after ten seconds, so
// that a reader that never comes fails the test instead of hanging it.
std::thread Feed(const fs::path& fifo, const std::string& bytes) {
    // The path and bytes are captured by value because the thread may outlive the caller's
    // arguments. The caller must join it: destroying a thread that is still joinable ends the
    // program.
    return std::thread([fifo, bytes] {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Without O_NONBLOCK this open would wait for a reader without limit. With it the open
            // fails at once while there is none, and 1000 attempts 10 ms apart make up the ten
            // seconds.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // The descriptor is blocking again, so a full pipe makes write wait. One call may
            // still take only part of the bytes, so the loop goes on from where it stopped.
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            ::close(fd);
            // Closing the descriptor is what gives the reader its end of input. One call of Feed
            // serves one reading, so each command that reads the pipe needs its own.
            return;
        }
    });
}

TEST_F(InputsTest, APipeNamedAsAFileIsReadWhereTheCommandOnlyReads) {
    // The name matches the default mask *.dfm, so when a walk passes it over, that is for its kind
    // and not its name.
    const fs::path fifo = Dir / "Pipe.dfm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto feed = [&] { return Feed(fifo, Binary); };
    // Started before the command, which runs in this thread and would otherwise wait in its open
    // with nobody left to write.
    std::thread writer = feed();
    const TRun cat = Veskdfm({"cat", "-q", "--codepage", "1252", fifo.string()});
    writer.join();
    EXPECT_EQ(cat.Status, 0) << cat.Err;
    EXPECT_EQ(cat.Out, test::ConvertBytes(Binary, 1252));
    // Allowed only after the join above: assigning to a thread that is still joinable ends the
    // program.
    writer = feed();
    EXPECT_EQ(Veskdfm({"compare", "--codepage", "1252", fifo.string(), Text.string()}).Status, 0);
    writer.join();

    // Walks never report it, and convert, which writes, refuses it without waiting.
    EXPECT_EQ(Veskdfm({"check", Dir.Path().string()}).Out, Form.string() + "\n");
    // No writer runs now, so a plain open for reading would hang the test. The refusal has to come
    // from the kind of the file, before it is opened that way.
    const TRun convert = Veskdfm({"convert", fifo.string()});
    EXPECT_EQ(convert.Status, 1);
    EXPECT_EQ(convert.Err, "veskdfm: " + fifo.string() + ": Not a regular file\n");
}
#endif

} // namespace
} // namespace vesk
