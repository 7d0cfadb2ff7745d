// The folder test: links followed; only "not there" reasons fail.
#include "DirectoryExists.h"
#include "TempTree.h"

#include <functional>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

// Checks DirectoryExists against a table of paths. For each row the parameterized test builds a
// fresh temporary tree with fixed names, lets the row's Path function make the path from it, and
// compares the answer with Expected. The rows rely on the names made in the test body, so tree and
// table must change together.
struct FolderCase {
    const char* Name;
    std::function<std::string(const test::TempTree&)> Path; // builds what it needs
    bool Expected;
};

const FolderCase FolderCases[] = {
    {"Folder", [](auto& t) { return t.Root() + "d"; }, true},
    {"FolderWithSeparator", [](auto& t) { return t.Path("d/"); }, true},
    {"RegularFile", [](auto& t) { return t.Root() + "f"; }, false},
    {"Missing", [](auto& t) { return t.Root() + "none"; }, false},
    {"BelowAFile", [](auto& t) { return t.Path("f/x"); }, false},
    {"Empty", [](auto&) { return std::string(); }, false},
    {"LinkToFolder", [](auto& t) { return t.Root() + "ld"; }, true},
    {"LinkToFile", [](auto& t) { return t.Root() + "lf"; }, false},
    {"DanglingLink", [](auto& t) { return t.Root() + "ln"; }, false},
    {"NameTooLong", [](auto& t) { return t.Root() + std::string(5000, 'x'); }, false},
    // Access denied is no proof that the folder is missing.
    {"BehindUnsearchableFolder", [](auto& t) { return t.Path("locked/inner"); }, true},
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.Name;
}

class FolderTestCases : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderTestCases, AnswersAsExpected) {
    const FolderCase& c = GetParam();
#ifdef _WIN32
    if (std::string(c.Name) == "BehindUnsearchableFolder")
        GTEST_SKIP() << "a folder's permission bits are POSIX";
#else
    // As root the lookup would succeed, and the expected true would say nothing about denied
    // access.
    if (std::string(c.Name) == "BehindUnsearchableFolder" && geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
#endif
    test::TempTree t;
    t.Folder("d");
    t.File("f");
    const bool links = t.Link("ld", "d") && t.Link("lf", "f") && t.Link("ln", "none");
    // The row's name decides: a new row that uses ld, lf or ln needs "Link" in its name, or it
    // fails where links cannot be made.
    if (!links && std::string(c.Name).find("Link") != std::string::npos)
        GTEST_SKIP() << "no symbolic links here (Windows without the right to make them, wine)";
    t.Folder("locked/inner");
#ifndef _WIN32
    // Must come after inner is made. With mode 0 on its parent, looking up inner gives EACCES
    // instead of an answer.
    ASSERT_EQ(chmod((t.Root() + "locked").c_str(), 0), 0);
#endif
    EXPECT_EQ(DirectoryExists(c.Path(t)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderTestCases, testing::ValuesIn(FolderCases),
                         [](const auto& test) { return std::string(test.param.Name); });

} // namespace
} // namespace vesk
