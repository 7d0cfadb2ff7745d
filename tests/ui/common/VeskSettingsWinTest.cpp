// The settings in the registry, read back with the registry API: the key, the value types and
// sizes the program writes, and values of other shapes that another program may leave.
#include "UiTestMain.h"
#include "VeskSettings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Checks TVeskSettings against the raw registry from both sides. One test writes through the class
// and reads type, size and bytes back with Query; the other plants raw data with Store and reads
// it through the class. Both helpers open the key themselves, so Key must name the one the class
// uses, or the two sides would look past each other.
const wchar_t* const Key = L"Software\\Zarnet\\VeskDfmConvert";

struct TRegValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
    // Tells a value without data from a missing one, since Data is empty in both cases.
    bool Found = false;
};

// Asks twice: the first call passes no buffer and yields only the type and size, the second fills
// a buffer of that size. A missing key or value returns with Found false.
TRegValue Query(const wchar_t* name) {
    TRegValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.Type, nullptr, &size) == ERROR_SUCCESS) {
        value.Data.resize(size);
        value.Found = RegQueryValueExW(key, name, nullptr, &value.Type, value.Data.data(), &size) ==
                      ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return value;
}

// Creates the key if it is not there yet. The size is in bytes, and the data goes in exactly as
// given, so a string may lack its NUL.
void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::vector<BYTE> DwordBytes(DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return std::vector<BYTE>(bytes, bytes + sizeof value);
}

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteSettingsFile({}); }
    void TearDown() override { test::WriteSettingsFile({}); }
    TVeskSettings Settings;
};

TEST_F(RegistrySettingsTest, StringsAreRegSzWithTheirNulAndSwitchesAndIntegersDwords) {
    const QString folder = QString::fromWCharArray(L"C:\\\u0424\u043E\u0440\u043C\u044B\\");
    Settings.WriteString("LastDirectory", folder);
    Settings.WriteBool("Recursive", true);
    Settings.WriteBool("Backup", false);
    Settings.WriteInteger("TfrmDfmView.Left", -120);

    const TRegValue text = Query(L"LastDirectory");
    ASSERT_TRUE(text.Found);
    EXPECT_EQ(text.Type, static_cast<DWORD>(REG_SZ));
    const std::wstring wide = folder.toStdWString();
    // The size counts bytes: nine UTF-16 characters here take 18, and the NUL makes it 20.
    ASSERT_EQ(text.Data.size(), 2 * wide.size() + 2);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(text.Data.data())), wide);

    // A negative integer is stored as its two's complement: -120 is 0x100000000 - 0x78, which
    // gives 0xFFFFFF88.
    const struct {
        const wchar_t* Name;
        DWORD Value;
    } dwords[] = {{L"Recursive", 1}, {L"Backup", 0}, {L"TfrmDfmView.Left", 0xFFFFFF88}};
    for (const auto& d : dwords) {
        const TRegValue value = Query(d.Name);
        ASSERT_TRUE(value.Found);
        EXPECT_EQ(value.Type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value.Data, DwordBytes(d.Value));
    }
    EXPECT_EQ(Settings.ReadString("LastDirectory"), folder);
    EXPECT_EQ(Settings.ReadInteger("TfrmDfmView.Left"), -120);
}

TEST_F(RegistrySettingsTest, StringReadsUpToItsFirstNulAndEmptyDataOfAnyTypeIsEmpty) {
    const wchar_t cut[] = L"C:\\Src\0D:\\Other";
    // sizeof takes in the whole array, so the text after the inner NUL reaches the registry too.
    Store(L"LastDirectory", REG_SZ, cut, sizeof cut);
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "C:\\Src");
    // Without the terminating NUL too, and cut inside a character.
    Store(L"LastDirectory", REG_SZ, L"D:\\Work", 7 * sizeof(wchar_t));
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "D:\\Work");
    // Seven bytes hold three whole characters and the low byte of W. The W is still expected, so
    // the missing high byte must count as zero.
    Store(L"LastDirectory", REG_SZ, L"D:\\Work", 7);
    EXPECT_EQ(Settings.ReadString("LastDirectory"), "D:\\W");
    for (DWORD type : {DWORD(REG_SZ), DWORD(REG_BINARY), DWORD(REG_DWORD)}) {
        Store(L"LastDirectory", type, nullptr, 0);
        EXPECT_TRUE(Settings.ValueExists("LastDirectory"));
        EXPECT_EQ(Settings.ReadString("LastDirectory"), QString()) << "type " << type;
    }
}

} // namespace
} // namespace vesk
