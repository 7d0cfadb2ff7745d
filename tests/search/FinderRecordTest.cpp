// What a reported TSearchRec holds, and the finder's state after construction.
#include "TempTree.h"
#include "VeskFindFile.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace vesk {
namespace {

TEST(FinderRecord, DefaultsAfterConstruction) {
    TVeskFindFile finder;
    EXPECT_EQ(finder.FileType().Byte(), 0x67);
    EXPECT_TRUE(finder.Recursive());
    EXPECT_FALSE(finder.ThreadSafe());
    EXPECT_FALSE(finder.Active());
    EXPECT_EQ(finder.FileCount(), 0);
    EXPECT_EQ(finder.DirCount(), 0);
    EXPECT_TRUE(finder.FileMasks().empty());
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

class UtcZone : public testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) FSaved = tz, FHadTz = true;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        FHadTz ? setenv("TZ", FSaved.c_str(), 1) : unsetenv("TZ");
        tzset();
    }

private:
    std::string FSaved;
    bool FHadTz = false;
};

TEST_F(UtcZone, RecordCarriesSizeAttributesAndBothTimes) {
    test::TempTree t;
    t.File("plain.dfm", "12345");
    t.File(".hidden.dfm", "");
    t.File("ro.dfm", "abc");
    ASSERT_EQ(chmod((t.Root() + "ro.dfm").c_str(), 0444), 0);
    // 2024-03-05 14:30:20.5 UTC
    const struct timespec times[2] = {{1709649020, 500000000}, {1709649020, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, (t.Root() + "plain.dfm").c_str(), times, 0), 0);

    std::map<std::string, TSearchRec> found;
    TVeskFindFile finder;
    finder.OnFileFound = [&](TVeskFindFile&, std::string, const TSearchRec& rec) {
        found[rec.Name] = rec;
    };
    finder.SetFileMasks({t.Root() + "*.dfm"});
    finder.Execute();
    ASSERT_EQ(found.size(), 3u);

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

} // namespace
} // namespace vesk
