// The walk: event order, counters, recursion, attribute filtering, abort and failures, on a
// real folder tree.
#include "TempTree.h"
#include "VeskFindFile.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk {
namespace {

using Events = std::vector<std::string>;

// Records every event with the root shown as "R/" so expectations read like the tree.
struct Recorder {
    // The handlers capture this, so a Recorder must stay at its address until the finder's last
    // Execute; a copy would receive no events. Tests may replace single handlers afterwards, and
    // the others go on recording.
    explicit Recorder(TVeskFindFile& finder, const std::string& root) : Root(root) {
        finder.OnFileFound = [this](TVeskFindFile&, std::string path, const TSearchRec& rec) {
            // The path is the folder with its separator at the end, so the name is simply
            // appended: "R/sub/" and "b.dfm" give "R/sub/b.dfm".
            Log.push_back("file " + Rel(path) + rec.Name);
        };
        finder.OnDirFound = [this](TVeskFindFile&, std::string path, std::string name) {
            Log.push_back("enter " + Rel(path) + name);
        };
        finder.OnDirExit = [this](TVeskFindFile&, std::string path, std::string name) {
            Log.push_back("exit " + Rel(path) + name);
        };
    }
    // Separators show as "/" on every system.
    std::string Rel(const std::string& path) const {
        // Searching backwards from position 0 can match only at the start. With Root "/tmp/t/",
        // "/tmp/t/sub/" becomes "R/sub/"; a path outside the tree gets a "?" in front, so it
        // cannot equal an expected line.
        std::string rel = path.rfind(Root, 0) == 0 ? "R/" + path.substr(Root.size()) : "?" + path;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        return rel;
    }
    std::string Root;
    Events Log;
};

// The tree of the finder's classic cases.
void BuildBaseTree(const test::TempTree& t) {
    t.File("a.dfm");
    t.File("sub/b.dfm");
    t.File("sub/deep/c.dfm");
    // A walk that entered this folder would count 4 files and 3 folders instead of 3 and 2, so the
    // base counts also show that it is left out.
    t.File(".svn/d.dfm");
}

// The root itself gets neither enter nor exit, and the exit of sub waits until deep is finished.
const Events BaseRecursiveEvents = {
    "file R/a.dfm",          "enter R/sub",     "file R/sub/b.dfm", "enter R/sub/deep",
    "file R/sub/deep/c.dfm", "exit R/sub/deep", "exit R/sub",
};

TEST(FinderWalk, RecursiveWalkReportsFilesBeforeSubFoldersDepthFirst) {
    test::TempTree t;
    BuildBaseTree(t);
    // Does not match the mask, so it must add neither an event nor a pump call.
    t.File("a.txt");
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    int pumps = 0;
    bool activeInside = false;
    finder.ProcessMessages = [&] {
        ++pumps;
        // Sampled during the walk, since Active is false again once Execute has returned.
        activeInside = finder.Active();
    };
    // A mask carries the folder to start from in front of the name pattern; there is no separate
    // root setting here.
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();

    EXPECT_EQ(rec.Log, BaseRecursiveEvents);
    EXPECT_EQ(finder.FileCount(), 3);
    EXPECT_EQ(finder.DirCount(), 2);
    EXPECT_EQ(pumps, 3); // once per reported file, none in the folder pass
    EXPECT_TRUE(activeInside);
    EXPECT_FALSE(finder.Active());
}

TEST(FinderWalk, ThreadSafeRunsNoMessagePumpAndCountsWithoutHandlers) {
    test::TempTree t;
    BuildBaseTree(t);
    TVeskFindFile finder;
    int pumps = 0;
    // Set although it must stay unused: without a pump the count would be 0 in any case and prove
    // nothing.
    finder.ProcessMessages = [&] { ++pumps; };
    finder.SetThreadSafe(true);
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(finder.FileCount(), 3);
    EXPECT_EQ(finder.DirCount(), 2);
}

TEST(FinderWalk, NonRecursiveWalkReportsTopFolderOnly) {
    test::TempTree t;
    BuildBaseTree(t);
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    finder.SetRecursive(false);
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    EXPECT_EQ(rec.Log, Events{"file R/a.dfm"});
    // The folder sub lies there but is not entered, so DirCount stands for entered folders, not
    // for folders seen.
    EXPECT_EQ(finder.DirCount(), 0);
}

TEST(FinderWalk, MasksAreWalkedInListOrder) {
    test::TempTree t;
    BuildBaseTree(t);
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    finder.SetRecursive(false);
    // The deeper folder is listed first, the reverse of what a walk from the root would give, so
    // the log can only come from the list's order. With recursion off, each mask yields just its
    // own folder's file.
    finder.SetFileMasks({t.Path("sub/*.dfm"), t.Root() + "*.dfm"});
    finder.Execute();
    EXPECT_EQ(rec.Log, (Events{"file R/sub/b.dfm", "file R/a.dfm"}));
}

// Rows for the other system are compiled everywhere and skipped at run time, so their lambdas must
// build on both systems.
enum TOnly { onAny, onPosix, onWindows };

// Which files a recursive walk reports, for trees and attribute sets that differ from the
// base case in one respect each.
struct ReportCase {
    const char* Name;
    TOnly Only;
    std::function<void(const test::TempTree&)> Build;
    std::function<void(TFileType&)> ChangeType; // may be empty
    std::string Pattern;
    Events Expected; // reported files and entered folders, in order
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReportCase. Without it a failure would show the raw bytes of the row.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.Name;
}

class FinderReports : public testing::TestWithParam<ReportCase> {};

TEST_P(FinderReports, ReportsExactlyTheExpectedEntries) {
    const ReportCase& c = GetParam();
#ifdef _WIN32
    if (c.Only == onPosix) GTEST_SKIP() << "FIFOs are POSIX";
#else
    if (c.Only == onWindows) GTEST_SKIP() << "file attributes are Windows'";
#endif
    test::TempTree t;
    c.Build(t);
    // A walk that wants only names reports the same entries.
    for (const bool namesOnly : {false, true}) {
        TVeskFindFile finder;
        Recorder rec(finder, t.Root());
        // The expected lists hold no exit lines, so the handler set by the Recorder has to go
        // before Execute.
        finder.OnDirExit = nullptr;
        finder.SetNamesOnly(namesOnly);
        // An empty function keeps the finder's default type. Otherwise a copy is changed and
        // handed back, so a row can adjust the default with Include and Exclude or replace it
        // whole, as ReadOnlyFileIsReported does.
        if (c.ChangeType) {
            TFileType type = finder.FileType();
            c.ChangeType(type);
            finder.SetFileType(type);
        }
        finder.SetFileMasks({t.Root() + c.Pattern});
        finder.Execute();
        EXPECT_EQ(rec.Log, c.Expected) << (namesOnly ? "names only" : "");
    }
}

// Reporting and entering are separate decisions. With ftDirectory a folder that matches the
// pattern shows twice: x.dfm gives "file R/x.dfm" and then "enter R/x.dfm", while v, which does
// not match "*.dfm", is just entered. In the same way ftHidden lets hidden files through but does
// not open hidden folders.
const ReportCase ReportCases[] = {
    {"HiddenFileUnderDefaultType",
     onAny,
     [](auto& t) { t.File("a.dfm"), t.File(".h.dfm"), t.Hide(".h.dfm"); },
     nullptr,
     "*.dfm",
     {"file R/.h.dfm", "file R/a.dfm"}},
    {"HiddenFileWithoutHiddenKind",
     onAny,
     [](auto& t) { t.File("a.dfm"), t.File(".h.dfm"), t.Hide(".h.dfm"); },
     [](TFileType& ft) { ft.Exclude(ftHidden); },
     "*.dfm",
     {"file R/a.dfm"}},
    {"HiddenFolderNotEnteredEvenWithHiddenAndDirectoryKinds",
     onAny,
     [](auto& t) { t.File(".hid/x.dfm"), t.Hide(".hid"), t.File("v/y.dfm"); },
     [](TFileType& ft) { ft.Include(ftHidden).Include(ftDirectory).Include(ftSystem); },
     "*.dfm",
     {"enter R/v", "file R/v/y.dfm"}},
    {"FolderNamedLikeAFormIsEnteredNotReported",
     onAny,
     [](auto& t) { t.File("x.dfm/y.dfm"); },
     nullptr,
     "*.dfm",
     {"enter R/x.dfm", "file R/x.dfm/y.dfm"}},
    {"DirectoryKindReportsMatchingFolderAsFileToo",
     onAny,
     [](auto& t) { t.File("x.dfm/y.dfm"); },
     [](TFileType& ft) { ft.Include(ftDirectory); },
     "*.dfm",
     {"file R/x.dfm", "enter R/x.dfm", "file R/x.dfm/y.dfm"}},
    {"UpperCaseNameMatchesLowerCasePattern",
     onAny,
     [](auto& t) { t.File("A.DFM"), t.File("b.Dfm"), t.File("c.dfm.bak"); },
     nullptr,
     "*.dfm",
     {"file R/A.DFM", "file R/b.Dfm"}},
    {"EntriesComeSortedByNameIgnoringCase",
     onAny,
     [](auto& t) {
         // The names tell the possible orders apart. Compared as upper case they run A, B, C, _U,
         // as "_" (0x5F) lies above "Z" (0x5A). Compared as lower case, "_" would come before "a"
         // (0x61) and _u.dfm would lead; compared byte by byte, C.dfm would come first and Y
         // before x.
         t.File("b.dfm"), t.File("_u.dfm"), t.File("C.dfm"), t.File("a.dfm");
         t.Folder("Y"), t.Folder("x");
     },
     nullptr,
     "*.dfm",
     // "_" sorts after the letters when names are compared upper-cased.
     {"file R/a.dfm", "file R/b.dfm", "file R/C.dfm", "file R/_u.dfm", "enter R/x", "enter R/Y"}},
    {"ReadOnlyFileIsReported",
     onAny,
     [](auto& t) { t.File("r.dfm"), t.MakeReadOnly("r.dfm"); },
     [](TFileType& ft) { ft = TFileType{ftArchive}; },
     "*.dfm",
     {"file R/r.dfm"}},
    {"OnlyRegularFilesAndFolders",
     onPosix,
     [](auto& t) {
         // The pattern "*" and ftDirectory let every name through, so what is absent was dropped
         // for its kind: the FIFO and the dangling link. The links l.dfm and ldir count as what
         // they lead to, so ldir is both reported and entered, and s.dfm appears under two paths.
         t.File("a.dfm");
         t.Fifo("f.dfm");
         EXPECT_TRUE(t.Link("dangling.dfm", "nowhere.dfm"));
         EXPECT_TRUE(t.Link("l.dfm", "a.dfm"));
         EXPECT_TRUE(t.Link("ldir", "sub"));
         t.File("sub/s.dfm");
     },
     [](TFileType& ft) { ft.Include(ftDirectory); },
     "*",
     {"file R/a.dfm", "file R/l.dfm", "file R/ldir", "file R/sub", "enter R/ldir",
      "file R/ldir/s.dfm", "enter R/sub", "file R/sub/s.dfm"}},
    {"QuestionMarkStandsForOneCharacter",
     onAny,
     [](auto& t) { t.File("ab.dfm"), t.File("a.dfm"), t.File("abc.dfm"); },
     nullptr,
     "??.dfm",
     {"file R/ab.dfm"}},
    {"StarDotStarMatchesNamesWithoutDot",
     onAny,
     [](auto& t) { t.File("README"), t.File("a.dfm"); },
     nullptr,
     "*.*",
     {"file R/a.dfm", "file R/README"}},
    {"HiddenAttributeFileWithoutHiddenKind",
     onWindows,
     [](auto& t) { t.File("a.dfm"), t.File("h.dfm"), t.Hide("h.dfm"); },
     [](TFileType& ft) { ft.Exclude(ftHidden); },
     "*.dfm",
     {"file R/a.dfm"}},
    {"SystemFileWithoutSystemKind",
     onWindows,
     [](auto& t) { t.File("a.dfm"), t.File("s.dfm"), t.MarkSystem("s.dfm"), t.File("b/s.dfm"); },
     [](TFileType& ft) { ft.Exclude(ftSystem); },
     "*.dfm",
     {"file R/a.dfm", "enter R/b", "file R/b/s.dfm"}},
    {"SystemFileUnderDefaultType",
     onWindows,
     [](auto& t) { t.File("s.dfm"), t.MarkSystem("s.dfm"); },
     nullptr,
     "*.dfm",
     {"file R/s.dfm"}},
    {"HiddenOrSystemFolderIsNotEntered",
     onWindows,
     [](auto& t) {
         // Both x.dfm files match the pattern and all kinds are included, so their absence can
         // only come from their folders not being entered.
         t.File("hid/x.dfm"), t.Hide("hid"), t.File("sys/x.dfm"), t.MarkSystem("sys");
         t.File("v/y.dfm");
     },
     [](TFileType& ft) { ft.Include(ftHidden).Include(ftDirectory).Include(ftSystem); },
     "*.dfm",
     {"enter R/v", "file R/v/y.dfm"}},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, FinderReports, testing::ValuesIn(ReportCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(FinderWalk, CycleOfLinksIsNotEnteredAgain) {
    test::TempTree t;
    BuildBaseTree(t);
    if (!t.Link("sub/deep/back", "../..")) // the root itself
        GTEST_SKIP() << "no symbolic links here (Windows without the right to make them, wine)";
    // Leads to sub itself, the shortest cycle: the folder being walked is its own child.
    ASSERT_TRUE(t.Link("sub/self", "."));
    ASSERT_TRUE(t.Link("lnk", "sub/deep")); // not a cycle: entered, its own "back" is
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    // Only a folder that is already open further up the walk is refused, not one seen before. So
    // lnk, sorted before sub, is entered and reports c.dfm, and deep is entered again later under
    // its own path. The links back and self lead to the root and to sub, both open at that point,
    // and leave no event. The count of 3 is lnk, sub and deep.
    const Events expected = {
        "file R/a.dfm",    "enter R/lnk",      "file R/lnk/c.dfm", "exit R/lnk",
        "enter R/sub",     "file R/sub/b.dfm", "enter R/sub/deep", "file R/sub/deep/c.dfm",
        "exit R/sub/deep", "exit R/sub",
    };
    EXPECT_EQ(rec.Log, expected);
    EXPECT_EQ(finder.DirCount(), 3);
}

TEST(FinderWalk, CycleOfJunctionsIsNotEnteredAgain) {
    test::TempTree t;
    BuildBaseTree(t);
    if (!t.Junction("sub/deep/back", ""))
        GTEST_SKIP() << "no junctions here (systems other than Windows, wine)";
    ASSERT_TRUE(t.Junction("jn", "sub/deep"));
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    // As with links, deep is walked once through jn and once under its own path, while back shows
    // under neither.
    const Events expected = {
        "file R/a.dfm",    "enter R/jn",       "file R/jn/c.dfm",  "exit R/jn",
        "enter R/sub",     "file R/sub/b.dfm", "enter R/sub/deep", "file R/sub/deep/c.dfm",
        "exit R/sub/deep", "exit R/sub",
    };
    EXPECT_EQ(rec.Log, expected);
}

#ifndef _WIN32
struct TErrorCase {
    const char* Name;
    std::function<void(const test::TempTree&)> Build;
    bool FollowLinks;
    Events Expected; // the errors, then the files found
    // Rows that leave this out get false. The rows that rest on permission bits set it, because
    // root would open the folder and no error would come.
    bool NeedsNonRoot = false;
};

void PrintTo(const TErrorCase& c, std::ostream* os) {
    *os << c.Name;
}

class FinderErrors : public testing::TestWithParam<TErrorCase> {};

// What the walk cannot open or examine reaches OnError with the system's error number; the
// rest of the tree is still walked.
TEST_P(FinderErrors, ReportsWhatCannotBeOpened) {
    if (GetParam().NeedsNonRoot && geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    test::TempTree t;
    // Present in each row, so every expected list starts with it and shows that the error did not
    // cost the rest of the walk.
    t.File("a.dfm");
    GetParam().Build(t);
    TVeskFindFile finder;
    finder.SetFollowLinks(GetParam().FollowLinks);
    Recorder rec(finder, t.Root());
    finder.OnDirFound = finder.OnDirExit = nullptr;
    // Unlike the file handler, this one gets the whole path with no separate name. Errors go into
    // the same Log as the files, so the expected list also fixes their order.
    finder.OnError = [&rec](TVeskFindFile&, std::string path, int error) {
        rec.Log.push_back("error " + rec.Rel(path) + " " + std::to_string(error));
    };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    ::chmod((t.Root() + "locked").c_str(), 0755); // so that the tree can be removed
    EXPECT_EQ(rec.Log, GetParam().Expected);
}

// The error numbers are put into the text from the system's own constants, as their values differ
// between systems. In LoopOfLinks, sub/up leads to the root, which is still open above it, so the
// walk reports ELOOP instead of going round.
const TErrorCase ErrorCases[] = {
    {"LoopOfLinks",
     [](const test::TempTree& t) { EXPECT_TRUE(t.Link("sub/up", "..")); },
     true,
     {"file R/a.dfm", "error R/sub/up " + std::to_string(ELOOP)}},
    {"LinkedFolderNotFollowed",
     [](const test::TempTree& t) {
         t.File("out/b.dfm");
         EXPECT_TRUE(t.Link("sub/out", "../out"));
     },
     false,
     {"file R/a.dfm", "file R/out/b.dfm"}},
    {"LinkedFolderFollowed",
     [](const test::TempTree& t) {
         // The same file is reported under both paths, out before sub by name. This is no loop,
         // since out is already closed when sub/out is entered.
         t.File("out/b.dfm");
         EXPECT_TRUE(t.Link("sub/out", "../out"));
     },
     true,
     {"file R/a.dfm", "file R/out/b.dfm", "file R/sub/out/b.dfm"}},
    {"DanglingFormLink",
     [](const test::TempTree& t) { EXPECT_TRUE(t.Link("b.dfm", "nowhere/b.dfm")); },
     true,
     {"file R/a.dfm", "error R/b.dfm " + std::to_string(ENOENT)}},
    // Without following links the walk stays in the tree: a link to a file is passed over
    // like one to a folder, wherever it leads.
    {"FormLinkNotFollowed",
     [](const test::TempTree& t) {
         t.File("out/o.dfm");
         EXPECT_TRUE(t.Link("sub/x.dfm", "../out/o.dfm"));
         // Dangling and named like a form, yet no error is expected: with links not followed, its
         // target does not matter. DanglingFormLink shows the same kind of link giving ENOENT when
         // links are followed.
         EXPECT_TRUE(t.Link("sub/y.dfm", "nowhere/y.dfm"));
     },
     false,
     {"file R/a.dfm", "file R/out/o.dfm"}},
    {"FormLinkFollowed",
     [](const test::TempTree& t) {
         t.File("out/o.dfm");
         EXPECT_TRUE(t.Link("sub/x.dfm", "../out/o.dfm"));
     },
     true,
     {"file R/a.dfm", "file R/out/o.dfm", "file R/sub/x.dfm"}},
    // A dangling link that is not a form is none of the walk's business.
    {"DanglingOtherLink",
     [](const test::TempTree& t) { EXPECT_TRUE(t.Link("b.pas", "nowhere")); },
     true,
     {"file R/a.dfm"}},
    {"UnreadableFolder",
     [](const test::TempTree& t) {
         // Mode 0300 allows searching but not reading, so the folder cannot be listed and the
         // error names the folder.
         t.File("locked/b.dfm");
         ::chmod((t.Root() + "locked").c_str(), 0300);
     },
     true,
     {"file R/a.dfm", "error R/locked " + std::to_string(EACCES)},
     true},
    {"UnsearchableFolder",
     [](const test::TempTree& t) {
         // Mode 0600 is the reverse: the name b.dfm can be listed but the file cannot be examined,
         // so the error names the file.
         t.File("locked/b.dfm");
         ::chmod((t.Root() + "locked").c_str(), 0600);
     },
     true,
     {"file R/a.dfm", "error R/locked/b.dfm " + std::to_string(EACCES)},
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FinderErrors, testing::ValuesIn(ErrorCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// Each level of a walk holds a folder open; running out of descriptors is reported, not
// taken for an empty folder.
TEST(FinderWalk, RunningOutOfDescriptorsIsReported) {
    test::TempTree t;
    t.File("1/2/3/4/5/6/7/8/9/10/11/12/b.dfm");
    TVeskFindFile finder;
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is lowered, so it can be raised again afterwards. The cap of 4096 keeps
    // the loop below short where the limit is very high.
    struct rlimit tight = {std::min<rlim_t>(saved.rlim_cur, 4096), saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0); // few enough to take them all
    std::vector<int> errors;
    int found = 0;
    finder.OnFileFound = [&found](TVeskFindFile&, std::string, const TSearchRec&) { ++found; };
    finder.OnError = [&errors](TVeskFindFile&, std::string, int error) { errors.push_back(error); };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    // Every descriptor but five taken: the walk runs out before the twelfth level.
    std::vector<int> taken;
    // Each dup takes one more descriptor until the limit makes it fail. This needs descriptor 0 to
    // be open.
    for (int fd; (fd = dup(0)) >= 0;)
        taken.push_back(fd);
    // The root and twelve levels would need thirteen folders open at once, so with five
    // descriptors b.dfm stays out of reach.
    for (int i = 0; i < 5 && !taken.empty(); ++i) {
        close(taken.back());
        taken.pop_back();
    }
    finder.Execute();
    // Descriptors and limit are given back before the checks, because reporting a failure and
    // removing the tree may need to open something. An ASSERT placed before this point would
    // return with them still taken.
    for (const int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(found, 0);
    // Exactly one error: the tree has a single branch, so the walk ends at the first folder it
    // cannot open.
    EXPECT_EQ(errors, std::vector<int>{EMFILE});
}
#endif

TEST(FinderWalk, NothingFoundLeavesCountersAtZero) {
    test::TempTree t;
    BuildBaseTree(t);
    // In order: a folder that is not there, an empty mask, a pattern with no folder in front, a
    // file used as a folder, and no mask at all.
    const std::vector<std::string> masks[] = {
        {t.Path("missing/*.dfm")}, {""}, {"*.dfm"}, {t.Path("a.dfm/*.dfm")}, {}};
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    for (const auto& m : masks) {
        // A full walk comes first in every round, so the counters stand at 3 and 2 and the zeros
        // below prove that Execute resets them. It also fills the Log, which is therefore cleared
        // before the second run.
        finder.SetFileMasks({t.Root() + "*.dfm"});
        finder.Execute();
        ASSERT_EQ(finder.FileCount(), 3);
        rec.Log.clear();
        finder.SetFileMasks(m);
        finder.Execute();
        EXPECT_TRUE(rec.Log.empty()) << (m.empty() ? "no mask" : m[0]);
        EXPECT_EQ(finder.FileCount(), 0);
        EXPECT_EQ(finder.DirCount(), 0);
    }
}

TEST(FinderWalk, AbortFromFileHandlerWindsTheWalkDown) {
    test::TempTree t;
    BuildBaseTree(t);
    // Sorts right after b.dfm, as "." comes before "2", so it is the next file the walk would
    // report if Abort did not take hold at once.
    t.File("sub/b2.dfm");
    t.File("zz/z.dfm");
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    // Replaces only the Recorder's file handler; entering and leaving folders is still recorded.
    finder.OnFileFound = [&](TVeskFindFile& sender, std::string path, const TSearchRec& r) {
        rec.Log.push_back("file " + rec.Rel(path) + r.Name);
        if (r.Name == "b.dfm") sender.Abort();
    };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    // The exit of sub is still sent, so enter and exit stay paired after an abort, while b2.dfm,
    // deep and zz are not reached. The file whose handler aborted is counted, which makes 2.
    EXPECT_EQ(rec.Log, (Events{"file R/a.dfm", "enter R/sub", "file R/sub/b.dfm", "exit R/sub"}));
    EXPECT_EQ(finder.FileCount(), 2);
    EXPECT_EQ(finder.DirCount(), 1);
    EXPECT_FALSE(finder.Active());

    // The flag was lowered: the next run is whole.
    rec.Log.clear();
    // Left in place, the handler would abort again at b.dfm.
    finder.OnFileFound = nullptr;
    finder.Execute();
    // The files a, b, b2, c and z; the folders are sub, deep and zz.
    EXPECT_EQ(finder.FileCount(), 5);
    EXPECT_EQ(finder.DirCount(), 3);
}

TEST(FinderWalk, AbortFromMessagePumpStopsAfterThatFile) {
    test::TempTree t;
    BuildBaseTree(t);
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    finder.ProcessMessages = [&] { finder.Abort(); };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    // No enter line follows: the abort also stops the folder pass of the root.
    EXPECT_EQ(rec.Log, Events{"file R/a.dfm"});
}

TEST(FinderWalk, HandlerExceptionEndsWalkAndKeepsCounters) {
    test::TempTree t;
    BuildBaseTree(t);
    TVeskFindFile finder;
    Recorder rec(finder, t.Root());
    // Logs the bare name, so the lines read "enter sub" and not "enter R/sub".
    finder.OnDirFound = [&](TVeskFindFile&, std::string, std::string name) {
        rec.Log.push_back("enter " + name);
        if (name == "deep") throw std::runtime_error("stop");
    };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    EXPECT_THROW(finder.Execute(), std::runtime_error);
    // Unlike Abort, an exception sends no exit events for the folders left open.
    EXPECT_EQ(rec.Log, (Events{"file R/a.dfm", "enter sub", "file R/sub/b.dfm", "enter deep"}));
    EXPECT_EQ(finder.FileCount(), 2);
    // A folder is counted before its handler runs, so deep counts although its handler threw.
    EXPECT_EQ(finder.DirCount(), 2);
    // The active flag must come down on the way out of an exception too, not just after a normal
    // end.
    EXPECT_FALSE(finder.Active());
}

} // namespace
} // namespace vesk
