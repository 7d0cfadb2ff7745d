// In-place conversion when other processes, editors, full disks and links get in the way. The
// replacement's test hook reaches the moments between reading and replacing, so every case
// runs the same way every time.
#include "FileReplacement.h"
#include "ConvertDfmToText.h"
#include "FolderSyncs.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

const fs::path Fixtures = VESK_FIXTURE_DIR;

class ReplacementTest : public ::testing::Test {
protected:
    // Runs action once, when a conversion of this test reaches step.
    void At(TReplaceStep step, std::function<void()> action) {
        FFaults.AtStep = [step, action = std::move(action), done = std::make_shared<bool>(false)](
                             TReplaceStep now, const TFileReplacement&) {
            if (now != step || *done) return;
            *done = true;
            action();
        };
    }

    // Converts a file in code page 1252 through the replacement steps At has set.
    TDfmFormat Convert(const fs::path& file, bool backup) {
        TConvertFileOptions options;
        options.Backup = backup;
        options.Text.CodePage = 1252;
        options.Faults = &FFaults;
        return ConvertDfmFile(file, options);
    }

    // The message of the exception T that converting F raises.
    template <typename T> std::string Failure(bool backup) {
        try {
            Convert(F, backup);
        } catch (const T& e) {
            return e.Message();
        }
        ADD_FAILURE() << "no failure";
        return {};
    }

    // Converts F keeping a backup; with hardLinks false the file system makes none (as FAT).
    TDfmFormat ConvertWithBackup(bool hardLinks, TTextFindings* findings = nullptr) {
        TReplaceFaults faults = FFaults;
        faults.LinkError = hardLinks ? 0 : NoHardLinks;
        TConvertFileOptions options;
        options.Backup = true;
        options.Text.CodePage = 1252;
        options.Faults = &faults;
        options.Findings = findings;
        return ConvertDfmFile(F, options);
    }

#ifdef _WIN32
    static constexpr int NoHardLinks = 50; // ERROR_NOT_SUPPORTED
#else
    static constexpr int NoHardLinks = ENOTSUP;
#endif

    // The backup has to match the argument exactly, so by default a .bak that was left behind
    // fails the test, even where a backup had been asked for.
    void ExpectNoLeftovers(bool backupStays = false) {
        EXPECT_FALSE(fs::exists(Tmp));
        EXPECT_EQ(fs::exists(Bak), backupStays);
    }

    std::string Binary = ReadFileBytes(Fixtures / "worked-example.dfm");
    std::string Text = ReadFileBytes(Fixtures / "worked-example.txt");
    TReplaceFaults FFaults;
    TTempDir Dir;
    fs::path F = Dir / "Unit1.dfm";
    fs::path Tmp = Dir / "Unit1.dfm.tmp";
    fs::path Bak = Dir / "Unit1.dfm.bak";
};

#ifndef _WIN32
// After the exchange the temporary name holds the old form; when it cannot be removed the
// conversion has still happened, and the findings say why the old form stays there.
TEST_F(ReplacementTest, OldFormThatCannotBeRemovedIsReported) {
    WriteFileBytes(F, Binary);
    FFaults.RemoveError = EIO;
    TTextFindings findings;
    TConvertFileOptions options;
    options.Text.CodePage = 1252;
    options.Faults = &FFaults;
    options.Findings = &findings;
    EXPECT_EQ(ConvertDfmFile(F, options), dfBinary);
    EXPECT_EQ(ReadFileBytes(F), Text);
    EXPECT_EQ(findings.OldFileLeft, SystemErrorText(EIO));
    if (fs::exists(Tmp)) {
        EXPECT_EQ(ReadFileBytes(Tmp), Binary); // where names were exchanged
    }

    FFaults.RemoveError = 0;
    WriteFileBytes(F, Binary);
    fs::remove(Tmp);
    EXPECT_EQ(ConvertDfmFile(F, options), dfBinary);
    EXPECT_EQ(findings.OldFileLeft, "");
    ExpectNoLeftovers();
}
#endif

TEST_F(ReplacementTest, SecondConversionOfTheSameFileFailsAtOnce) {
    for (const TReplaceStep step : {TReplaceStep::rsRead, TReplaceStep::rsWritten}) {
        WriteFileBytes(F, Binary);
        std::string second;
        At(step, [&] {
            try {
                Convert(F, false);
            } catch (const EFileInUse& e) {
                second = e.Message();
            }
        });
        ASSERT_EQ(Convert(F, false), dfBinary);
        EXPECT_EQ(second,
                  "Cannot convert \"" + F.string() + "\": another conversion of it is running");
        EXPECT_EQ(ReadFileBytes(F), Text);
        ExpectNoLeftovers();
    }
}

TEST_F(ReplacementTest, LeftoverTemporaryIsReplacedButNotWhileAnotherRunHoldsTheFile) {
    WriteFileBytes(F, Binary);
    WriteFileBytes(Tmp, "left by a crash");
    {
        TFileReplacement other(F, TReplaceAction::raSave);
        EXPECT_THROW(Convert(F, false), EFileInUse);
        EXPECT_EQ(ReadFileBytes(Tmp), "left by a crash");
    }
    ASSERT_EQ(Convert(F, false), dfBinary);
    EXPECT_EQ(ReadFileBytes(F), Text);
    ExpectNoLeftovers();
}

// Two threads convert the same files at once: each file is converted exactly once, and the
// only failures are the "being converted" ones.
TEST_F(ReplacementTest, ConcurrentRunsConvertEveryFileOnce) {
    constexpr int Count = 60;
    for (int i = 0; i < Count; ++i)
        WriteFileBytes(Dir / (std::to_string(i) + ".dfm"), Binary);
    // Each thread writes only to its own element, so no lock is needed; the sums are read after
    // the join.
    int converted[2] = {0, 0};
    std::string unexpected[2];
    auto run = [&](int who) {
        for (int i = 0; i < Count; ++i) {
            try {
                // Both threads walk the files in the same order, so they keep meeting. The one
                // that comes later finds text and gets dfText, which is not counted.
                if (ConvertDfmFile(Dir / (std::to_string(i) + ".dfm"), true, 1252) == dfBinary)
                    ++converted[who];
            } catch (const EFileInUse&) {
            } catch (const Exception& e) {
                // Exceptions have to be collected here, because one that escaped the second
                // thread's function would end the process.
                unexpected[who] += e.Message() + "\n";
            }
        }
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    EXPECT_EQ(unexpected[0] + unexpected[1], "");
    // An upper bound and not an equality: if each run finds one file busy while the other only
    // looks at it, that file is converted by neither and the sum is 59. More than 60 would mean
    // that a file was converted twice.
    EXPECT_LE(converted[0] + converted[1], Count);
    for (int i = 0; i < Count; ++i) {
        const fs::path file = Dir / (std::to_string(i) + ".dfm");
        const bool done = ReadFileBytes(file) == Text;
        // A file both runs found busy stays binary; it is never lost or half written.
        EXPECT_TRUE(done || ReadFileBytes(file) == Binary) << file;
        if (done) {
            // The backup must hold the binary form; text here would mean that it was taken after
            // the replacement.
            EXPECT_EQ(ReadFileBytes(file.string() + ".bak"), Binary);
        }
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    }
}

struct TChangeCase {
    const char* Name;
    TReplaceStep Step;
    // Plays the other program. It runs from the hook, in the middle of the conversion.
    std::function<void(const fs::path& file)> Change;
    // Tells the test which outcome to expect: no file at all, or one that begins with "edited".
    bool Removed;
};

void PrintTo(const TChangeCase& c, std::ostream* os) {
    *os << c.Name;
}

// Saves the way many editors do. The name then leads to a new file while the one opened earlier
// keeps its old bytes, so looking only at the open file would miss the edit.
void SaveByRename(const fs::path& file) {
    WriteFileBytes(file.string() + ".new", "edited");
    fs::rename(file.string() + ".new", file);
}

// ReplacementTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChangedTest : public ReplacementTest, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(ChangedTest, FailsAndKeepsTheEdit) {
#ifdef _WIN32
    GTEST_SKIP() << "share modes keep other programs from writing, renaming or removing the held "
                    "file";
#endif
    for (const bool backup : {false, true}) {
        // This step belongs to making the backup. Without one the action would have no moment to
        // run, and the conversion would simply succeed.
        if (GetParam().Step == TReplaceStep::rsBackedUp && !backup) continue;
        WriteFileBytes(F, Binary);
        At(GetParam().Step, [&] { GetParam().Change(F); });
        EXPECT_EQ(Failure<EFileChanged>(backup),
                  "\"" + F.string() + "\" changed while it was converted");
        if (GetParam().Removed) {
            EXPECT_FALSE(fs::exists(F));
        } else {
            // Only six bytes are compared because the in-place edit keeps the rest of the binary
            // form behind them.
            EXPECT_EQ(ReadFileBytes(F).substr(0, 6), "edited");
        }
        // Also holds for the round with a backup: a conversion that gives up must take back the
        // .bak it has made.
        ExpectNoLeftovers();
        fs::remove(F);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangedTest,
    ::testing::Values(TChangeCase{"RewrittenInPlace", TReplaceStep::rsWritten,
                                  [](const fs::path& f) {
                                      std::string bytes = ReadFileBytes(f);
                                      bytes.replace(0, 6, "edited");
                                      WriteFileBytes(f, bytes); // same size, same file
                                  },
                                  false},
                      TChangeCase{"SavedByRename", TReplaceStep::rsWritten, SaveByRename, false},
                      TChangeCase{"Removed", TReplaceStep::rsWritten,
                                  [](const fs::path& f) { fs::remove(f); }, true},
                      // After the backup is made the last check is the rename itself.
                      TChangeCase{"SavedByRenameAfterTheBackup", TReplaceStep::rsBackedUp,
                                  SaveByRename, false}),
    [](const auto& test) { return std::string(test.param.Name); });

// On Windows the held file cannot be moved: the backup is a copy.
TEST_F(ReplacementTest, WithoutHardLinksTheBackupIsMadeByMovingTheFileAside) {
    WriteFileBytes(F, Binary);
    std::string atBackup;
    At(TReplaceStep::rsBackedUp, [&] { atBackup = fs::exists(F) ? "F stays" : "F moved"; });
    ASSERT_EQ(ConvertWithBackup(false), dfBinary);
#ifdef _WIN32
    EXPECT_EQ(atBackup, "F stays");
#else
    EXPECT_EQ(atBackup, "F moved");
#endif
    EXPECT_EQ(ReadFileBytes(F), Text);
    EXPECT_EQ(ReadFileBytes(Bak), Binary);
    EXPECT_FALSE(fs::exists(Tmp));
}

// Running out of memory (or any other failure) at any step leaves the file at its name as it
// was, whether the backup was a second name or the file moved aside.
TEST_F(ReplacementTest, FailureAtAnyStepLeavesTheFileAtItsName) {
    for (const bool hardLinks : {true, false}) {
        for (const TReplaceStep step :
             {TReplaceStep::rsRead, TReplaceStep::rsWritten, TReplaceStep::rsBackedUp}) {
            SCOPED_TRACE(std::to_string(int(step)) + (hardLinks ? " linked" : " moved"));
            WriteFileBytes(F, Binary);
            At(step, [] { throw std::bad_alloc(); });
            EXPECT_THROW(ConvertWithBackup(hardLinks), std::bad_alloc);
            EXPECT_EQ(ReadFileBytes(F), Binary);
            ExpectNoLeftovers();
        }
    }
}

// A version-control system with locks marks the files not checked out read-only; a rename
// would replace them behind its back. The superuser, whom permissions do not stop, is refused
// a file without any write bit.
TEST_F(ReplacementTest, ReadOnlyFileIsRefusedAndStaysUntouched) {
    WriteFileBytes(F, Binary);
    fs::permissions(F, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(Failure<EFileReadOnly>(true),
              "Cannot convert \"" + F.string() + "\": the file is read-only");
    try {
        TFileReplacement save(F, TReplaceAction::raSave, true);
        save.Replace("edited", false);
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const EFileReadOnly& e) {
        EXPECT_EQ(e.Message(), "Cannot save \"" + F.string() + "\": the file is read-only");
    }
    fs::permissions(F, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadFileBytes(F), Binary);
    ExpectNoLeftovers();
    // A text form that is read-only is found as text, not refused.
    WriteFileBytes(F, Text);
    fs::permissions(F, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(Convert(F, false), dfText);
    fs::permissions(F, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
// Whether the user may write the file decides, not the owner's bits alone: run as another
// user, for whom the folder is writable.
TEST_F(ReplacementTest, ForOtherUsersTheirOwnRightToWriteDecides) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0777), 0);
    const struct {
        const char* Name;
        uid_t Owner;
        mode_t Mode;
        bool Refused;
    } cases[] = {
        {"own, writable", Nobody, 0644, false},
        {"own, read-only", Nobody, 0444, true},
        {"another's, writable only by its owner", 0, 0644, true},
        {"another's, writable by all", 0, 0666, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(F);
        WriteFileBytes(F, Binary);
        ASSERT_EQ(::chown(F.c_str(), c.Owner, 0), 0);
        ASSERT_EQ(::chmod(F.c_str(), c.Mode), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(9);
            try {
                Convert(F, false);
                ::_exit(0);
            } catch (const EFileReadOnly&) {
                ::_exit(1);
            } catch (const Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ::_exit(2);
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.Refused ? 1 : 0);
        EXPECT_EQ(ReadFileBytes(F), c.Refused ? Binary : Text);
        EXPECT_FALSE(fs::exists(Tmp));
    }
}
#endif

// Only the name converted gets the new form; the others keep the old file, which the finding
// says so that the user can be told.
TEST_F(ReplacementTest, OtherHardLinksAreCountedAndKeepTheOldForm) {
    WriteFileBytes(F, Binary);
    const fs::path other = Dir / "Other.dfm";
    std::error_code error;
    fs::create_hard_link(F, other, error);
    if (error) GTEST_SKIP() << "no hard links here: " << error.message();
    TTextFindings findings;
    ASSERT_EQ(ConvertWithBackup(true, &findings), dfBinary);
    EXPECT_EQ(findings.HardLinks, 2u);
    EXPECT_EQ(ReadFileBytes(F), Text);
    EXPECT_EQ(ReadFileBytes(other), Binary);
    EXPECT_EQ(ReadFileBytes(Bak), Binary);
    // Converted, the file has a name of its own.
    fs::remove(Bak);
    WriteFileBytes(F, Binary);
    ASSERT_EQ(ConvertWithBackup(true, &findings), dfBinary);
    EXPECT_EQ(findings.HardLinks, 1u);
}

#ifndef _WIN32
TEST_F(ReplacementTest, FullDiskFailsAndLeavesNoTemporary) {
    WriteFileBytes(F, Binary);
    // A file size limit makes the next write fail as a full disk does.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    At(TReplaceStep::rsRead, [] {
        struct rlimit tight = {10, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &tight);
    });
    const std::string message = Failure<EWriteError>(true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message.rfind("Cannot write file \"" + Tmp.string() + "\". ", 0), 0u) << message;
    EXPECT_EQ(ReadFileBytes(F), Binary);
    ExpectNoLeftovers();
}

#endif

TEST_F(ReplacementTest, FailedUndoOfTheBackupIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "the backup is a second name of the held file, which cannot be removed";
#endif
    WriteFileBytes(F, Binary);
    At(TReplaceStep::rsBackedUp, [&] {
        fs::remove(Tmp); // the final rename fails
        fs::remove(Bak); // and the backup cannot be removed: a folder stands there now
        fs::create_directories(Bak / "x");
    });
    const std::string message = Failure<EFCreateError>(true);
    EXPECT_EQ(message.rfind("Cannot rename file \"" + Tmp.string() + "\" to \"" + F.string() +
                                "\". No such file or directory; the backup \"" + Bak.string() +
                                "\" could not be undone either: ",
                            0),
              0u)
        << message;
    EXPECT_EQ(ReadFileBytes(F), Binary);
}

#ifndef _WIN32
TEST_F(ReplacementTest, KeepsOwnerGroupModeAndExtendedAttributes) {
    WriteFileBytes(F, Binary);
    ASSERT_EQ(::chmod(F.c_str(), 02640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(F.c_str(), 12345, 23456), 0);
    }
    const bool xattrs = ::setxattr(F.c_str(), "user.vesk", "kept", 4, 0) == 0;
    ASSERT_EQ(Convert(F, false), dfBinary);
    struct stat st;
    ASSERT_EQ(::stat(F.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 23456u);
    }
    if (xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(F.c_str(), "user.vesk", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    if (!root || !xattrs) GTEST_SKIP() << "owner or extended attributes not testable here";
}

#endif

TEST_F(ReplacementTest, ConvertsTheTargetOfALink) {
    fs::create_directory(Dir / "forms");
    const fs::path target = Dir / "forms" / "Real.dfm";
    WriteFileBytes(target, Binary);
    if (!test::CreateFileLink(fs::path("forms") / "Real.dfm", F))
        GTEST_SKIP() << "no symbolic links here (Windows without the right to make "
                        "them, wine)";
    ASSERT_EQ(Convert(F, true), dfBinary);
    EXPECT_TRUE(test::IsFileLink(F));
    EXPECT_EQ(ReadFileBytes(target), Text);
    EXPECT_EQ(ReadFileBytes(target.string() + ".bak"), Binary);
    ExpectNoLeftovers();
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(ReplacementTest, NameTooLongForTheTemporaryFailsBeforeWriting) {
    const fs::path longName = Dir / (std::string(251, 'n') + ".dfm"); // 255, the usual limit
    WriteFileBytes(longName, Binary);
    try {
        Convert(longName, false);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("would pass the file system's limit"), std::string::npos)
            << e.Message();
    }
    EXPECT_EQ(ReadFileBytes(longName), Binary);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
}

#ifndef _WIN32
// A file nested as deep as the bound converts, read back and compared, in 1 MB of stack (a
// Windows thread's default): deep nesting costs little stack per level on every pass.
TEST_F(ReplacementTest, DeepestNestingConvertsInOneMegabyteOfStack) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t Stack = 8 << 20; // the sanitizer's frames are larger
#else
    constexpr std::size_t Stack = 1 << 20;
#endif
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };
    const std::string lists =
        test::FormWithProperty("P", repeat(test::Hex("01"), MaxNestingDepth - 1) +
                                        repeat(test::Hex("00"), MaxNestingDepth - 1));
    const std::string objects = test::TFormBuilder::WithHeader().Bytes() +
                                repeat(test::Hex("01 41 00 00"), MaxNestingDepth) +
                                repeat(test::Hex("00 00"), MaxNestingDepth);
    for (const std::string& form : {lists, objects}) {
        WriteFileBytes(F, form);
        struct TRun {
            fs::path File;
            std::string Failure;
            bool Done = false;
        } run{F, "", false};
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, Stack);
        pthread_t thread;
        ASSERT_EQ(pthread_create(
                      &thread, &attr,
                      [](void* arg) -> void* {
                          auto& r = *static_cast<TRun*>(arg);
                          try {
                              r.Done = ConvertDfmFile(r.File, false, 1252) == dfBinary;
                          } catch (const Exception& e) {
                              r.Failure = e.Message();
                          }
                          return nullptr;
                      },
                      &run),
                  0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_TRUE(run.Done) << run.Failure;
    }
}

// An interrupting signal, handled as the programs handle it, leaves the form at its name and
// nothing beside it but a backup that holds the old file; then it ends the process.
TEST_F(ReplacementTest, InterruptedConversionLeavesTheFormAtItsName) {
    const struct {
        const char* Name;
        TReplaceStep Step;
        bool HardLinks;
        bool Converted; // else the file stays binary and no backup is left
    } cases[] = {
        {"before the backup", TReplaceStep::rsWritten, true, false},
        {"after a linked backup", TReplaceStep::rsBackedUp, true, false},
        {"before the file is moved aside", TReplaceStep::rsWritten, false, false},
        // The text is complete and checked: it takes the free name.
        {"after the file was moved aside", TReplaceStep::rsBackedUp, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(Bak);
        WriteFileBytes(F, Binary);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TFileReplacement::HandleSignals();
            At(c.Step, [] { std::raise(SIGTERM); });
            try {
                ConvertWithBackup(c.HardLinks);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(ReadFileBytes(F), c.Converted ? Text : Binary);
        EXPECT_FALSE(fs::exists(Tmp));
        EXPECT_EQ(fs::exists(Bak), c.Converted);
        if (c.Converted) {
            EXPECT_EQ(ReadFileBytes(Bak), Binary);
        }
    }
}

// A signal while several threads convert, some in the middle of a step, settles each of them
// between two steps: every form stays at its name, as it was or converted beside a backup
// that holds the old file, with backups by linking and by moving the file aside.
TEST_F(ReplacementTest, InterruptedThreadsLeaveEveryFormAtItsName) {
    constexpr int Threads = 4, PerThread = 40;
    const auto form = [&](int t, int i) {
        return Dir / ("T" + std::to_string(t) + "-" + std::to_string(i) + ".dfm");
    };
    for (const bool hardLinks : {true, false}) {
        for (const int delayUs : {500, 2000, 5000, 10000, 20000, 40000}) {
            SCOPED_TRACE(std::to_string(delayUs) + (hardLinks ? " linked" : " moved"));
            for (int t = 0; t < Threads; ++t)
                for (int i = 0; i < PerThread; ++i) {
                    fs::remove(form(t, i).string() + ".bak");
                    WriteFileBytes(form(t, i), Binary);
                }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                TFileReplacement::HandleSignals();
                TFolderSyncs syncs;
                TReplaceFaults faults;
                faults.LinkError = hardLinks ? 0 : NoHardLinks;
                std::vector<std::thread> threads;
                for (int t = 0; t < Threads; ++t)
                    threads.emplace_back([&, t] {
                        for (int i = 0; i < PerThread; ++i) {
                            TConvertFileOptions options;
                            options.Backup = true;
                            options.Text.CodePage = 1252;
                            options.Faults = &faults;
                            options.FolderSyncs = &syncs;
                            ConvertDfmFile(form(t, i), options);
                        }
                    });
                for (auto& thread : threads)
                    thread.join();
                ::_exit(0);
            }
            ::usleep(static_cast<useconds_t>(delayUs));
            ::kill(child, SIGTERM);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGTERM
                                            : WEXITSTATUS(status) == 0)
                << status;
            for (int t = 0; t < Threads; ++t)
                for (int i = 0; i < PerThread; ++i) {
                    const fs::path file = form(t, i);
                    ASSERT_TRUE(fs::exists(file)) << file;
                    const std::string now = ReadFileBytes(file);
                    EXPECT_TRUE(now == Binary || now == Text) << file;
                    EXPECT_EQ(fs::exists(file.string() + ".bak"), now == Text) << file;
                    if (now == Text) {
                        EXPECT_EQ(ReadFileBytes(file.string() + ".bak"), Binary) << file;
                    }
                    EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << file;
                }
        }
    }
}

TEST_F(ReplacementTest, SignalRemovesTheTemporaryFile) {
    WriteFileBytes(F, Binary);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGTERM, [](int) {
            TFileReplacement::SettleOnSignal();
            ::_exit(3);
        });
        At(TReplaceStep::rsWritten, [] { std::raise(SIGTERM); });
        Convert(F, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_EQ(ReadFileBytes(F), Binary);
    ExpectNoLeftovers();
}
#endif

} // namespace
} // namespace vesk
