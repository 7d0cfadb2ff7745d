// The settings store on Windows: the registry key, opened with creation for every read and
// write and closed again, values as the registry types them.
#include "VeskSettings.h"

#include "Exceptions.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vesk {

const char* const TVeskSettings::Organization = "Zarnet";
const char* const TVeskSettings::Application = "VeskDfmConvert";

namespace {

[[noreturn]] void Fail(const char* format, const QString& name) {
    throw Exception(QString::fromLatin1(format).arg(name).toStdString());
}

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// The key, opened with creation; a key that cannot be opened or made is no key, and every
// value then is missing and every write fails.
class TSettingsKey {
public:
    TSettingsKey() {
        const std::wstring path = Wide(QStringLiteral("Software\\%1\\%2")
                                           .arg(QLatin1String(TVeskSettings::Organization),
                                                QLatin1String(TVeskSettings::Application)));
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &FKey, nullptr) != ERROR_SUCCESS)
            FKey = nullptr;
    }
    ~TSettingsKey() {
        if (FKey != nullptr) RegCloseKey(FKey);
    }
    TSettingsKey(const TSettingsKey&) = delete;
    TSettingsKey& operator=(const TSettingsKey&) = delete;

    HKEY Handle() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

void SetValue(const QString& name, DWORD type, const void* data, DWORD size) {
    const TSettingsKey key;
    if (key.Handle() == nullptr ||
        RegSetValueExW(key.Handle(), Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                       size) != ERROR_SUCCESS)
        Fail("Failed to set data for '%1'", name);
}

} // namespace

bool TVeskSettings::ValueExists(const QString& name) const {
    const TSettingsKey key;
    return key.Handle() != nullptr && RegQueryValueExW(key.Handle(), Wide(name).c_str(), nullptr,
                                                       nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

QString TVeskSettings::ReadString(const QString& name) const {
    const TSettingsKey key;
    if (key.Handle() == nullptr) return QString();
    const std::wstring valueName = Wide(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0)
        return QString();
    if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for '%1'", name);
    // Another writer may change the value between the two queries: ask until it fits.
    std::vector<wchar_t> text;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        text.assign((size + sizeof(wchar_t) - 1) / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
        status = RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &size);
    }
    if (status != ERROR_SUCCESS) Fail("Failed to get data for '%1'", name);
    if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for '%1'", name);
    // The text up to the first NUL; environment references stay as they are.
    return QString::fromWCharArray(text.data());
}

int TVeskSettings::ReadDword(const QString& name) const {
    const TSettingsKey key;
    if (key.Handle() == nullptr) return 0;
    DWORD type = 0, value = 0, size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key.Handle(), Wide(name).c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(&value), &size);
    if (status == ERROR_FILE_NOT_FOUND) return 0;
    // Data larger than a DWORD does not fit the 4 bytes asked for, whatever its type.
    if (status != ERROR_SUCCESS) Fail("Failed to get data for '%1'", name);
    if (type != REG_DWORD) Fail("Invalid data type for '%1'", name);
    return static_cast<int>(value);
}

bool TVeskSettings::ReadBool(const QString& name) const {
    return ReadDword(name) != 0;
}

int TVeskSettings::ReadInteger(const QString& name) const {
    return ReadDword(name);
}

void TVeskSettings::WriteString(const QString& name, const QString& value) {
    // With its terminating NUL: 2 bytes per UTF-16 unit and 2 more.
    const std::wstring text = Wide(value);
    SetValue(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void TVeskSettings::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TVeskSettings::WriteInteger(const QString& name, int value) {
    const DWORD data = static_cast<DWORD>(value);
    SetValue(name, REG_DWORD, &data, sizeof data);
}

} // namespace vesk
