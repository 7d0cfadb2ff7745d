/*
 * Checks the texts made for file sizes and dates, and the conversion of file times into the values
 * behind the date texts. Such a value is a double that counts days, with the time of day as its
 * fraction. The locales are passed in explicitly, so the expected texts do not depend on the
 * settings of the machine.
 */
#include "FileText.h"
#include "TestTree.h"
#include "UiTestMain.h"

#include <QDate>

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(FileTextTest, SizeTextsWithAFullStopAndWithAComma) {
    const QLocale stop(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    // From 1024 bytes on, the size is divided by its unit and rounded to one decimal: 5000000 /
    // 1048576 is 4.768, hence 4.8MB. GB is the largest unit, so bigger sizes just get a bigger
    // number.
    const struct {
        std::int64_t Size;
        const char* Stop;
        const char* Comma;
    } cases[] = {
        {0, "0B", "0B"},
        {1023, "1023B", "1023B"},
        {1024, "1KB", "1,0KB"}, // 1.0 trimmed; a comma is never trimmed
        {1075, "1KB", "1,0KB"}, // 1.0498 rounds down
        {1126, "1.1KB", "1,1KB"},
        {1280, "1.3KB", "1,3KB"}, // 1.25: halves round up
        {1536, "1.5KB", "1,5KB"},
        {1048575, "1024KB", "1024,0KB"}, // the unit is chosen before rounding
        {1048576, "1MB", "1,0MB"},
        {5000000, "4.8MB", "4,8MB"},
        {1073741824, "1GB", "1,0GB"},
        {5368709120, "5GB", "5,0GB"},
        {1099511627776, "1024GB", "1024,0GB"}, // no thousands separator
        {-5, "-5B", "-5B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFileSize(c.Size, stop), c.Stop) << c.Size;
        EXPECT_EQ(FormatFileSize(c.Size, comma), c.Comma) << c.Size;
    }
}

TEST(FileTextTest, TrimZeroDecimalLooksForAFullStopOnly) {
    EXPECT_EQ(TrimZeroDecimal("12.0"), "12");
    EXPECT_EQ(TrimZeroDecimal("12.05"), "12.05");
    EXPECT_EQ(TrimZeroDecimal("12,0"), "12,0");
    // This ends in 00 and not in .0, so nothing is cut.
    EXPECT_EQ(TrimZeroDecimal("1.00"), "1.00");
    EXPECT_EQ(TrimZeroDecimal(".0"), "");
}

TEST(FileTextTest, DateTextShowsTheTimeUnlessItIsMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // 7 March 2024 is day 45358 after 30 December 1899.
    const double afternoon = 45358 + (14 * 3600 + 5 * 60 + 9.25) / 86400.0;
    EXPECT_EQ(DateTimeText(afternoon, us), "3/7/24 2:05:09 PM");
    EXPECT_EQ(DateTimeText(afternoon, de), "07.03.24 14:05:09");
    EXPECT_EQ(DateTimeText(45358, us), "3/7/24");
    EXPECT_EQ(DateTimeText(45358 + 0.4 / 86400, us), "3/7/24"); // milliseconds do not count
    // Day 0 is a date like any other here, not an empty value.
    EXPECT_EQ(DateTimeText(0, us), "12/30/99");
}

TEST(FileTextTest, FileDatesAreLocalToTheMillisecond) {
    test::TTestTree tree;
    const QDateTime written(QDate(2024, 3, 7), QTime(14, 5, 9, 250));
    tree.File("a.dfm", 1, written);
    const double expected = 45358 + (14 * 3600 + 5 * 60 + 9.25) / 86400.0;
    // The tolerance is half a millisecond expressed in days: dropping the file's 250 ms would
    // fail, rounding in the double does not.
    EXPECT_NEAR(GetFileDate(tree.Root() + "a.dfm"), expected, 0.5e-3 / 86400);
    EXPECT_EQ(GetFileDate(tree.Root() + "missing.dfm"), 0);
    EXPECT_EQ(GetFileDate(""), 0);

    // The finder's file time for the same instant gives the same value.
    const auto fileTime =
        static_cast<std::uint64_t>(written.toMSecsSinceEpoch()) * 10000 + 116444736000000000ull;
    EXPECT_NEAR(FileTimeToDateTime(fileTime), expected, 0.5e-3 / 86400);
}

} // namespace
} // namespace vesk
