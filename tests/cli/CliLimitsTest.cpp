// veskdfm itself under the limits a system sets on a process (memory, file size): each file
// that hits one fails with its name and the reason, the original stays as it was, and the
// run goes on with the next file.
#include "FileStream.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

#ifndef _WIN32

struct TLimitedRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs the program under one limit, with the signals at their defaults, as a shell would.
TLimitedRun RunLimited(const TTempDir& dir, int resource, rlim_t limit,
                       const std::vector<std::string>& args) {
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    std::vector<std::string> argv = {VESK_VESKDFM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        std::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit tight = {limit, limit};
        if (::setrlimit(resource, &tight) != 0) ::_exit(99);
        ::execv(pointers[0], pointers.data());
        ::_exit(98);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TLimitedRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    ReadFileBytes(out), ReadFileBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// A form whose one string of bytes above 127 takes four characters each in the text.
std::string FormOfSize(std::size_t bytes) {
    return test::FormWithProperty("Caption", test::TFormBuilder()
                                                 .Byte(12)
                                                 .Int32(static_cast<std::int32_t>(bytes))
                                                 .Raw(std::string(bytes, '\xC8'))
                                                 .Bytes());
}

const std::string SmallText = "object Form1: TForm1\r\nend\r\n";

TEST(CliLimits, OutOfMemoryFailsTheFileAndTheRunGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a data limit";
#endif
    TTempDir dir;
    const fs::path big = dir / "big.dfm", small = dir / "small.dfm";
    const fs::path bigText = dir / "bigtext.dfm", smallText = dir / "smalltext.dfm";
    const std::string bigForm = FormOfSize(4 << 20);
    const std::string bigTextForm =
        "object Form1: TForm1\r\n  Caption = '" + std::string(20 << 20, 'x') + "'\r\nend\r\n";
    constexpr rlim_t Limit = 16 << 20; // far below what the big files need, far above the rest
    const struct {
        std::vector<std::string> Args;
        fs::path Failing;
        std::string Out; // what the small file gives
    } cases[] = {
        {{"convert", "--codepage", "1252", big.string(), small.string()},
         big,
         "Binary->Text\t" + small.string() + "\n1 file converted.\n"},
        {{"convert", "--to-binary", "--codepage", "1252", bigText.string(), smallText.string()},
         bigText,
         "Text->Binary\t" + smallText.string() + "\n1 file converted.\n"},
        {{"check", bigText.string(), smallText.string()}, bigText, ""},
        {{"compare", "--codepage", "1252", big.string(), small.string()}, big, ""},
        {{"cat", "--codepage", "1252", big.string()}, big, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        WriteFileBytes(big, bigForm);
        WriteFileBytes(small, FormOfSize(10));
        WriteFileBytes(bigText, bigTextForm);
        WriteFileBytes(smallText, SmallText);
        const TLimitedRun run = RunLimited(dir, RLIMIT_DATA, Limit, c.Args);
        EXPECT_EQ(run.Status, c.Args[0] == "compare" ? 2 : 1); // trouble, not a difference
        EXPECT_EQ(run.Err, "veskdfm: " + c.Failing.string() + ": out of memory\n");
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(ReadFileBytes(c.Failing), c.Failing == big ? bigForm : bigTextForm);
        EXPECT_FALSE(fs::exists(c.Failing.string() + ".tmp"));
    }
}

// Past the file size limit a write fails as on a full disk, instead of the signal killing the
// run and leaving a truncated temporary file.
TEST(CliLimits, FileSizeLimitFailsTheWriteAndTheRunGoesOn) {
    TTempDir dir;
    const fs::path big = dir / "big.dfm", small = dir / "small.dfm";
    const std::string bigForm = FormOfSize(4000); // about 16000 bytes of text
    WriteFileBytes(big, bigForm);
    WriteFileBytes(small, FormOfSize(10));
    const TLimitedRun run = RunLimited(
        dir, RLIMIT_FSIZE, 8192, {"convert", "--codepage", "1252", big.string(), small.string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "veskdfm: " + big.string() + ": Cannot write file \"" + big.string() +
                           ".tmp\". " + SystemErrorText(EFBIG) + "\n");
    EXPECT_EQ(run.Out, "Binary->Text\t" + small.string() + "\n1 file converted.\n");
    EXPECT_EQ(ReadFileBytes(big), bigForm);
    EXPECT_FALSE(fs::exists(big.string() + ".tmp"));
}

// Under a low limit on open files (256 is common, here far lower) a batch holds fewer old
// files and folders open until their flush, and runs fewer conversions at once by default:
// every form converts instead of most failing with "Too many open files".
TEST(CliLimits, LowOpenFileLimitStillConvertsEveryForm) {
    TTempDir dir;
    const fs::path root = dir / "tree";
    constexpr int Forms = 300;
    const std::string form = FormOfSize(10);
    for (const char* jobs : {"", "4"}) {
        SCOPED_TRACE(jobs);
        fs::remove_all(root);
        for (int i = 0; i < Forms; ++i) {
            const fs::path folder = root / ("unit" + std::to_string(i % 6));
            fs::create_directories(folder);
            WriteFileBytes(folder / ("F" + std::to_string(i) + ".dfm"), form);
        }
        std::vector<std::string> args = {"convert", "-q", "--codepage", "1252", "-r"};
        if (*jobs) args.insert(args.end(), {"-j", jobs});
        args.push_back(root.string());
        const TLimitedRun run = RunLimited(dir, RLIMIT_NOFILE, 40, args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        for (int i = 0; i < Forms; ++i) {
            const fs::path path =
                root / ("unit" + std::to_string(i % 6)) / ("F" + std::to_string(i) + ".dfm");
            EXPECT_NE(ReadFileBytes(path), form) << path;
        }
    }
}

#endif

} // namespace
} // namespace vesk
