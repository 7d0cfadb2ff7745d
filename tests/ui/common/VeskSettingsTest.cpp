/*
 * Checks the settings layer against a real store, an INI file or a registry key depending on the
 * platform. Tests put raw text into the store, read it through TVeskSettings and compare the value
 * or the failure's message; written values are checked in the store's text and by reading them
 * back. The tests share one store, so the fixture empties it before and after each of them. The
 * stored cases differ by platform because the same text can get another type there.
 */
#include "VeskSettings.h"
#include "Exceptions.h"
#include "UiTestMain.h"

#include <gtest/gtest.h>

#include <optional>

namespace vesk {
namespace {

using test::BlockSettings;
using test::ReadSettingsFile;
using test::UnblockSettings;
using test::WriteSettingsFile;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { WriteSettingsFile({}); }
    // Also lifts a block, so a test that ends while the store is blocked does not spoil the next
    // one.
    void TearDown() override { WriteSettingsFile({}); }

    // The message of the failure that fn raises, or nothing.
    template <class F> static std::optional<std::string> Failure(F fn) {
        try {
            fn();
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }
    // Tests replace the store underneath this one object, so its reads have to follow the store's
    // current content.
    TVeskSettings Settings;
};

TEST_F(SettingsTest, MissingValuesReadAsEmptyAndDoNotExist) {
    // Reading a missing value raises no failure, so ValueExists() is what tells a missing switch
    // from a stored 0.
    EXPECT_FALSE(Settings.ValueExists("LastDirectory"));
    EXPECT_EQ(Settings.ReadString("LastDirectory"), QString());
    EXPECT_FALSE(Settings.ReadBool("Recursive"));
    EXPECT_EQ(Settings.ReadInteger("TfrmDfmView.Left"), 0);
}

TEST_F(SettingsTest, WrittenValuesReadBackAndSwitchesAreStoredAsNumbers) {
    Settings.WriteString("LastDirectory", "/home/u/Forms with, comma");
    Settings.WriteBool("Recursive", true);
    Settings.WriteBool("Backup", false);
    Settings.WriteInteger("TfrmDfmView.Left", -120);

    const QByteArray ini = ReadSettingsFile();
    // The line end is part of the check, so "Recursive=10" or "Recursive=true" would not pass.
    EXPECT_TRUE(ini.contains("Recursive=1\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("Backup=0\n")) << ini.constData();

    EXPECT_TRUE(Settings.ValueExists("Backup"));
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "/home/u/Forms with, comma");
    EXPECT_TRUE(Settings.ReadBool("Recursive"));
    EXPECT_FALSE(Settings.ReadBool("Backup"));
    EXPECT_EQ(Settings.ReadInteger("TfrmDfmView.Left"), -120);
}

// Values as another program or an editor may have left them in the INI file.
struct TStoredCase {
    const char* Line;
    std::optional<int> Number; // the integer read, when reading succeeds
    const char* Error;         // otherwise the failure, with %s for the name
};

void PrintTo(const TStoredCase& c, std::ostream* os) {
    *os << c.Line;
}

// Each case runs as a test of its own, with the store emptied around it.
class StoredSwitchTest : public SettingsTest, public ::testing::WithParamInterface<TStoredCase> {};

TEST_P(StoredSwitchTest, ReadsOrFailsWithTheRegistryTexts) {
    const TStoredCase& c = GetParam();
    WriteSettingsFile(QByteArray("[General]\nRecursive=") + c.Line + "\n");
    const auto failure = Failure([&] {
        const int n = Settings.ReadInteger("Recursive");
        // Not reached when ReadInteger() throws. Otherwise both reads must agree, so -7 counts as
        // true.
        EXPECT_EQ(Settings.ReadBool("Recursive"), n != 0);
        // A failed ASSERT returns from the lambda only, so the checks after Failure() still run.
        ASSERT_TRUE(c.Number.has_value()) << "read " << n;
        EXPECT_EQ(n, *c.Number);
    });
    if (c.Number) {
        EXPECT_FALSE(failure) << *failure;
    } else {
        ASSERT_TRUE(failure);
        // The name takes the place of %1, which gives for example "Invalid data type for
        // 'Recursive'".
        EXPECT_EQ(*failure, QString::fromLatin1(c.Error).arg("Recursive").toStdString());
    }
}

#ifdef _WIN32
// Values as another program may have left them in the registry key (see UiTestMain.h): a REG_SZ
// of one character is 4 bytes, like a DWORD; data larger than that cannot be read as one.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredSwitchTest,
    ::testing::Values(TStoredCase{"5", 5, nullptr}, TStoredCase{"0", 0, nullptr},
                      TStoredCase{"-7", -7, nullptr}, TStoredCase{"4294967295", -1, nullptr},
                      TStoredCase{"sz:1", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"expand:1", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"hex:01000000", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"hex:01", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"yes", std::nullopt, "Failed to get data for '%1'"},
                      TStoredCase{"qword:1", std::nullopt, "Failed to get data for '%1'"}));
#else
// Whole numbers that do not fit in 32 bits give "Failed to get data", and 4294967296 is the first
// of them. Anything that is not a whole number gives "Invalid data type", including "1, 2", which
// QSettings reads as a list, and the @ByteArray form, which it reads as bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredSwitchTest,
    ::testing::Values(TStoredCase{"5", 5, nullptr}, TStoredCase{"0", 0, nullptr},
                      TStoredCase{"-7", -7, nullptr},
                      // The DWORD's unsigned range reads as the signed 32-bit value.
                      TStoredCase{"4294967295", -1, nullptr},
                      TStoredCase{"4294967296", std::nullopt, "Failed to get data for '%1'"},
                      TStoredCase{"123456789012345678901234", std::nullopt,
                                  "Failed to get data for '%1'"},
                      TStoredCase{"yes", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"1.5", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"1, 2", std::nullopt, "Invalid data type for '%1'"},
                      TStoredCase{"@ByteArray(\\x1)", std::nullopt, "Invalid data type for '%1'"}));
#endif

TEST_F(SettingsTest, StringOfAnotherTypeFails) {
#ifdef _WIN32
    // These are stored as REG_DWORD, REG_QWORD and REG_BINARY. The last one's bytes would spell
    // "AB" as UTF-16, so the type has to decide, not the content.
    const char* const others[] = {"5", "qword:5", "hex:410042000000"};
#else
    // QSettings reads these as a string list, a byte array and a serialized variant, not as plain
    // strings.
    const char* const others[] = {"a, b", "@ByteArray(xyz)",
                                  "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"};
#endif
    for (const char* line : others) {
        WriteSettingsFile(QByteArray("[General]\nLastDirectory=") + line + "\n");
        EXPECT_EQ(Failure([&] { Settings.ReadString("LastDirectory"); }),
                  std::optional<std::string>("Invalid data type for 'LastDirectory'"))
            << line;
    }
#ifdef _WIN32
    // Environment references stay as they are.
    WriteSettingsFile("[General]\nLastDirectory=expand:%TEMP%\\Forms\n");
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "%TEMP%\\Forms");
#else
    // A quoted text with a comma is one string.
    WriteSettingsFile("[General]\nLastDirectory=\"a, b\"\n");
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "a, b");
#endif
}

TEST_F(SettingsTest, StoreThatCannotBeWrittenFailsWithTheValueName) {
    // Blocking also removes whatever was stored, so the reads below find nothing.
    BlockSettings();
    EXPECT_EQ(Failure([&] { Settings.WriteBool("Recursive", true); }),
              std::optional<std::string>("Failed to set data for 'Recursive'"));
    EXPECT_EQ(Failure([&] { Settings.WriteString("LastDirectory", "x"); }),
              std::optional<std::string>("Failed to set data for 'LastDirectory'"));
    // Nothing exists in a store that cannot be opened.
    EXPECT_FALSE(Settings.ValueExists("Recursive"));
    // Reading from a blocked store gives the empty default, as for a missing value; only writing
    // fails.
    EXPECT_EQ(Settings.ReadString("LastDirectory"), QString());
    UnblockSettings();
}

} // namespace
} // namespace vesk
