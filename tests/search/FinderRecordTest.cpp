// What a reported TSearchRec holds, and the finder's state after construction.
#include "TempTree.h"
#include "VeskFindFile.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace vesk {
namespace {

TEST(FinderRecord, DefaultsAfterConstruction) {
    TVeskFindFile finder;
    // 0x67 is the sum of the five kinds listed in the next test. ftDirectory (0x10) and ftVolumeID
    // (0x08) are off, so a default finder does not report folders as files.
    EXPECT_EQ(finder.FileType().Byte(), 0x67);
    EXPECT_TRUE(finder.Recursive());
    EXPECT_FALSE(finder.ThreadSafe());
    EXPECT_FALSE(finder.Active());
    EXPECT_EQ(finder.FileCount(), 0);
    EXPECT_EQ(finder.DirCount(), 0);
    EXPECT_TRUE(finder.FileMasks().empty());
    // One expression covers the three handlers: a single one that is set makes it true.
    EXPECT_FALSE(finder.OnFileFound || finder.OnDirFound || finder.OnDirExit);
}

TEST(FinderRecord, FileTypeIsOneBitPerKind) {
    EXPECT_EQ((TFileType{ftReadOnly, ftHidden, ftSystem, ftArchive, ftNormal}).Byte(), 0x67);
    EXPECT_EQ(TFileType{ftDirectory}.Byte(), 0x10);
    EXPECT_EQ(TFileType::FromByte(0x40), TFileType{ftNormal});
    EXPECT_TRUE(TFileType::FromByte(0x08).Contains(ftVolumeID));
}

TEST(FinderRecord, SetFileMasksCopiesTheLines) {
    std::vector<std::string> masks{"a/*.dfm"};
    TVeskFindFile finder;
    finder.SetFileMasks(masks);
    masks[0] = "b/*.dfm";
    EXPECT_EQ(finder.FileMasks(), std::vector<std::string>{"a/*.dfm"});
}

// Runs a default, hence recursive, finder over one mask and returns the records by bare name. Two
// files of the same name in different folders would share one entry, the later replacing the
// earlier, so the callers use flat trees.
std::map<std::string, TSearchRec> FindAll(const std::string& mask) {
    std::map<std::string, TSearchRec> found;
    TVeskFindFile finder;
    finder.OnFileFound = [&](TVeskFindFile&, std::string, const TSearchRec& rec) {
        found[rec.Name] = rec;
    };
    finder.SetFileMasks({mask});
    finder.Execute();
    return found;
}

#ifdef _WIN32

TEST(FinderRecord, RecordCarriesSizeAttributesAndWriteTime) {
    test::TempTree t;
    t.File("plain.dfm", "12345");
    t.File("hidden.dfm", "");
    t.Hide("hidden.dfm");
    t.File("system.dfm", "ab");
    t.MarkSystem("system.dfm");
    t.File("ro.dfm", "abc");
    t.MakeReadOnly("ro.dfm");
    // 2024-03-05 14:30:20.5 UTC: seconds since 1601 times 10^7
    const std::uint64_t written = 133541226200000000ull + 5000000ull;
    const std::wstring plainName = std::filesystem::path(t.Path("plain.dfm")).native();
    // FILE_WRITE_ATTRIBUTES is the access that SetFileTime needs. The handle is opened with no
    // sharing, so it is closed again before the walk starts.
    HANDLE h = CreateFileW(plainName.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FILETIME takes the low 32 bits first, then the high ones.
    const FILETIME time{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &time));
    CloseHandle(h);

    auto found = FindAll(t.Root() + "*.dfm");
    // The size has to be asserted first, because operator[] below would quietly insert an empty
    // record for a missing name.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found["plain.dfm"].Size, 5);
    EXPECT_EQ(found["plain.dfm"].Attr, faArchive);
    EXPECT_EQ(found["plain.dfm"].ExcludeAttr, faDirectory);
    EXPECT_EQ(found["plain.dfm"].FindData.ftLastWriteTime, written);
    EXPECT_EQ(found["hidden.dfm"].Attr, faArchive | faHidden);
    EXPECT_EQ(found["system.dfm"].Attr, faArchive | faSysFile);
    EXPECT_EQ(found["system.dfm"].Size, 2);
    EXPECT_EQ(found["ro.dfm"].Attr, faArchive | faReadOnly);
}

#else

// Pins the process to UTC for one test, since the expected Time is a wall-clock value and would
// shift with the zone of the machine.
class UtcZone : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // that getenv returned.
        if (const char* tz = std::getenv("TZ")) FSaved = tz, FHadTz = true;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        // A variable that was not set is removed again; leaving it empty would be a different
        // state from having none.
        FHadTz ? setenv("TZ", FSaved.c_str(), 1) : unsetenv("TZ");
        tzset();
    }

private:
    std::string FSaved;
    // Tells a TZ that was set to an empty string from one that was absent; FSaved is empty in both
    // cases.
    bool FHadTz = false;
};

// The same instant is expected in two forms. Time packs date and time with years counted from 1980
// and seconds in steps of two, so 20 s is stored as 10 and the half second is lost.
// ftLastWriteTime keeps it: 1709649020 + 11644473600 (the seconds from 1601 to 1970) =
// 13354122620, times 10^7, plus 5000000.
TEST_F(UtcZone, RecordCarriesSizeAttributesAndBothTimes) {
    test::TempTree t;
    t.File("plain.dfm", "12345");
    t.File(".hidden.dfm", "");
    t.File("ro.dfm", "abc");
    ASSERT_EQ(chmod((t.Root() + "ro.dfm").c_str(), 0444), 0);
    // 2024-03-05 14:30:20.5 UTC
    const struct timespec times[2] = {{1709649020, 500000000}, {1709649020, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, (t.Root() + "plain.dfm").c_str(), times, 0), 0);

    auto found = FindAll(t.Root() + "*.dfm");
    ASSERT_EQ(found.size(), 3u);

    // This reference survives the operator[] calls further down, because std::map does not move
    // its elements.
    const TSearchRec& plain = found["plain.dfm"];
    EXPECT_EQ(plain.Size, 5);
    EXPECT_EQ(plain.Attr, faArchive);
    EXPECT_EQ(plain.ExcludeAttr, faDirectory);
    // date 2024-03-05 = (44 << 9 | 3 << 5 | 5), time 14:30:20 = (14 << 11 | 30 << 5 | 10)
    EXPECT_EQ(plain.Time, (22629 << 16) | 29642);
    // seconds since 1601 times 10^7, plus the half second in 100 ns units
    EXPECT_EQ(plain.FindData.ftLastWriteTime, 133541226200000000ull + 5000000ull);

    EXPECT_EQ(found[".hidden.dfm"].Attr, faArchive | faHidden);
    EXPECT_EQ(found[".hidden.dfm"].Size, 0);
    EXPECT_EQ(found["ro.dfm"].Attr, faArchive | faReadOnly);
}

#endif

} // namespace
} // namespace vesk
