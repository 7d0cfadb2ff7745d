// veskdfm convert with several conversions at once (-j): the same lines, errors, summary and
// files as one at a time; two runs over one tree convert each form once; an interrupt leaves
// every form whole.
#include "CliRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::ReadFileBytes;
using test::TRun;
using test::TTempDir;
using test::Veskdfm;
using test::WriteFileBytes;

const fs::path Fixtures = VESK_FIXTURE_DIR;
const std::string Binary = ReadFileBytes(Fixtures / "worked-example.dfm");
const std::string Text = ReadFileBytes(Fixtures / "worked-example.txt");
// A caption with the byte 80 (the euro sign in 1252), which Unicode IDEs read otherwise: a
// warning follows the file's line.
const std::string Warned = Hex("FF0A00 00 3010 00000000 54504630 06 54466F726D31 05 "
                               "466F726D31 07 43617074696F6E 06 02 8041 00 00");

// A tree of every kind of file a batch meets: forms to convert (one with a warning), a text
// form, a file that is no form, a broken form and a read-only one (both fail).
void MakeTree(const fs::path& root) {
    // On Windows a read-only file cannot be removed.
    const fs::path locked = root / "unit0" / "Locked.dfm";
    std::error_code ignored;
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(root);
    for (int i = 0; i < 24; ++i) {
        const fs::path folder = root / ("unit" + std::to_string(i % 3));
        fs::create_directories(folder);
        WriteFileBytes(folder / ("Form" + std::to_string(i) + ".dfm"), Binary);
    }
    WriteFileBytes(root / "unit1" / "Warned.dfm", Warned);
    WriteFileBytes(root / "unit1" / "Text.dfm", Text);
    WriteFileBytes(root / "unit2" / "Notes.dfm", "just some notes");
    WriteFileBytes(root / "unit2" / "Broken.dfm", "TPF0");
    WriteFileBytes(locked, Binary);
    fs::permissions(locked,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Every file of the tree with its content.
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(root).generic_string()] =
                ReadFileBytes(entry.path());
    return files;
}

TEST(CliJobs, SeveralAtOnceGiveWhatOneAtATimeGives) {
    TTempDir dir;
    const fs::path root = dir / "tree", form = root / "unit0" / "Form0.dfm";
    const std::vector<std::vector<std::string>> cases = {
        {"-r", root.string()},
        {"-r", "--backup", root.string()},
        {"-r", "--no-verify", root.string()},
        // The same file twice: the second time it is text, as one at a time finds it.
        {form.string(), form.string(), (root / "unit0" / "Form3.dfm").string(), form.string()},
    };
    for (const auto& paths : cases) {
        SCOPED_TRACE(paths[0] + " " + paths[1]);
        std::vector<TRun> runs;
        std::vector<std::map<std::string, std::string>> trees;
        for (const char* jobs : {"1", "4", "16"}) {
            MakeTree(root);
            std::vector<std::string> args = {"convert", "--codepage", "1252", "-j", jobs};
            args.insert(args.end(), paths.begin(), paths.end());
            runs.push_back(Veskdfm(args));
            trees.push_back(Contents(root));
        }
        if (paths[0] == "-r") {
            // The case exercises what it should: conversions, a warning and failures.
            EXPECT_NE(runs[0].Out.find("Binary->Text"), std::string::npos);
            EXPECT_NE(runs[0].Err.find("read differently"), std::string::npos);
            EXPECT_NE(runs[0].Err.find("Broken.dfm"), std::string::npos);
            EXPECT_NE(runs[0].Err.find("read-only"), std::string::npos);
            EXPECT_EQ(runs[0].Status, 1);
        }
        for (std::size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].Status, runs[0].Status);
            EXPECT_EQ(runs[i].Out, runs[0].Out);
            EXPECT_EQ(runs[i].Err, runs[0].Err);
            EXPECT_EQ(trees[i], trees[0]);
        }
    }
}

TEST(CliJobs, ToBinarySeveralAtOnceGiveWhatOneAtATimeGives) {
    TTempDir dir;
    const fs::path root = dir / "tree";
    std::vector<TRun> runs;
    std::vector<std::map<std::string, std::string>> trees;
    for (const char* jobs : {"1", "6"}) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (int i = 0; i < 12; ++i)
            WriteFileBytes(root / ("Form" + std::to_string(i) + ".dfm"), i % 4 ? Text : Binary);
        WriteFileBytes(root / "Broken.dfm", "object X: TX\r\n");
        runs.push_back(
            Veskdfm({"convert", "--to-binary", "--codepage", "1252", "-j", jobs, root.string()}));
        trees.push_back(Contents(root));
    }
    EXPECT_NE(runs[0].Out.find("Text->Binary"), std::string::npos);
    EXPECT_EQ(runs[1].Status, runs[0].Status);
    EXPECT_EQ(runs[1].Out, runs[0].Out);
    EXPECT_EQ(runs[1].Err, runs[0].Err);
    EXPECT_EQ(trees[1], trees[0]);
}

#ifndef _WIN32

// Starts veskdfm with its output in files of dir; returns the process.
pid_t Start(const fs::path& dir, const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), VESK_VESKDFM);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = (dir / (name + ".out")).string();
    const std::string err = (dir / (name + ".err")).string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execv(argv[0], argv.data());
        ::_exit(98);
    }
    return child;
}

int Wait(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(CliJobs, TwoRunsAtOnceConvertEveryFormOnce) {
    TTempDir dir;
    const fs::path root = dir / "tree";
    constexpr int Forms = 150;
    for (int i = 0; i < 5; ++i)
        fs::create_directories(root / ("unit" + std::to_string(i)));
    for (int i = 0; i < Forms; ++i)
        WriteFileBytes(root / ("unit" + std::to_string(i % 5)) / ("F" + std::to_string(i) + ".dfm"),
                       Binary);
    const std::vector<std::string> args = {"convert", "-r", "--backup", "--codepage",
                                           "1252",    "-j", "3",        root.string()};
    const pid_t first = Start(dir.Path(), "first", args);
    const pid_t second = Start(dir.Path(), "second", args);
    Wait(first);
    Wait(second);
    int converted = 0;
    for (const char* name : {"first", "second"}) {
        const std::string out = ReadFileBytes(dir / (std::string(name) + ".out"));
        std::smatch count;
        ASSERT_TRUE(std::regex_search(out, count, std::regex("(\\d+) files converted\\.\n$")))
            << out;
        converted += std::stoi(count[1]);
        // The only failures: a form the other run was converting at that moment.
        const std::string err = ReadFileBytes(dir / (std::string(name) + ".err"));
        EXPECT_TRUE(std::regex_match(
            err, std::regex("(veskdfm: [^\n]*: another conversion of it is running\n)*")))
            << err;
    }
    EXPECT_EQ(converted, Forms);
    for (int i = 0; i < Forms; ++i) {
        const fs::path form =
            root / ("unit" + std::to_string(i % 5)) / ("F" + std::to_string(i) + ".dfm");
        EXPECT_EQ(ReadFileBytes(form), Text) << form;
        EXPECT_EQ(ReadFileBytes(form.string() + ".bak"), Binary) << form;
        EXPECT_FALSE(fs::exists(form.string() + ".tmp")) << form;
    }
}

// A signal that ends the process, at any moment of a batch with several conversions at once,
// leaves every form at its name, either as it was or converted with its backup beside it, and
// no temporary: Ctrl-C, a pipe closed by "| head", Ctrl-\ and the rest alike.
TEST(CliJobs, SignalLeavesEveryFormWhole) {
    TTempDir dir;
    const fs::path root = dir / "tree";
    constexpr int Forms = 120;
    const struct {
        int Signal;
        int DelayMs;
    } cases[] = {{SIGINT, 2},   {SIGINT, 10},  {SIGINT, 30},  {SIGINT, 60},
                 {SIGINT, 100}, {SIGPIPE, 10}, {SIGPIPE, 60}, {SIGQUIT, 30},
                 {SIGTERM, 30}, {SIGUSR1, 30}, {SIGALRM, 30}, {SIGXCPU, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "signal " << c.Signal << " after " << c.DelayMs << " ms");
        fs::remove_all(root);
        fs::create_directories(root);
        for (int i = 0; i < Forms; ++i)
            WriteFileBytes(root / ("F" + std::to_string(i) + ".dfm"), Binary);
        const pid_t run =
            Start(dir.Path(), "run",
                  {"convert", "--backup", "--codepage", "1252", "-j", "4", root.string()});
        ::usleep(static_cast<useconds_t>(c.DelayMs) * 1000);
        ::kill(run, c.Signal);
        const int status = Wait(run);
        EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == c.Signal : WEXITSTATUS(status) == 0)
            << status;
        for (int i = 0; i < Forms; ++i) {
            const fs::path form = root / ("F" + std::to_string(i) + ".dfm");
            const std::string now = ReadFileBytes(form);
            EXPECT_TRUE(now == Binary || now == Text) << form;
            EXPECT_EQ(fs::exists(form.string() + ".bak"), now == Text) << form;
            if (now == Text) {
                EXPECT_EQ(ReadFileBytes(form.string() + ".bak"), Binary) << form;
            }
            EXPECT_FALSE(fs::exists(form.string() + ".tmp")) << form;
        }
    }
}

// A hang-up the caller ignores (nohup) stays ignored: the batch runs to its end.
TEST(CliJobs, IgnoredHangUpDoesNotStopTheBatch) {
    TTempDir dir;
    const fs::path root = dir / "tree";
    constexpr int Forms = 120;
    fs::create_directories(root);
    for (int i = 0; i < Forms; ++i)
        WriteFileBytes(root / ("F" + std::to_string(i) + ".dfm"), Binary);
    const auto previous = std::signal(SIGHUP, SIG_IGN); // inherited by the run
    const pid_t run = Start(dir.Path(), "run", {"convert", "--codepage", "1252", root.string()});
    std::signal(SIGHUP, previous);
    ::usleep(10 * 1000);
    ::kill(run, SIGHUP);
    const int status = Wait(run);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int i = 0; i < Forms; ++i)
        EXPECT_EQ(ReadFileBytes(root / ("F" + std::to_string(i) + ".dfm")), Text) << i;
}

#endif

} // namespace
} // namespace vesk
