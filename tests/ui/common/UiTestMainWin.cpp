// The window tests' settings store on Windows: the program's registry key, read and written with
// the registry API. HKEY_CURRENT_USER stands for a key of the test program's own, so test
// programs running at once never meet in the one user's key.
#include "UiTestMain.h"

#include "VeskSettings.h"

#include <QRegularExpression>
#include <QStringList>

#include <windows.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::test {

namespace {

// Has to be the parent of the key that ProgramKey() names, because BlockSettings() blocks that key
// by making this one volatile.
const wchar_t* const CompanyKey = L"Software\\Zarnet";

std::wstring ProgramKey() {
    return QStringLiteral("Software\\%1\\%2")
        .arg(QLatin1String(TVeskSettings::Organization), QLatin1String(TVeskSettings::Application))
        .toStdWString();
}

// Registry functions return their error code directly, so the status itself goes into the message.
void Check(LSTATUS status, const char* what) {
    if (status != ERROR_SUCCESS)
        throw std::runtime_error(std::string(what) + ": error " + std::to_string(status));
}

struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

std::vector<BYTE> Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(bytes, bytes + size);
}

// The terminating null is part of the stored data, so "1" takes 4 bytes, as many as a DWORD.
std::vector<BYTE> StringBytes(const QString& text) {
    const std::wstring wide = text.toStdWString();
    return Bytes(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

// Registry strings need not end in a null or have an even byte count. An odd last byte is dropped
// and c_str() ends the text at the first null, so the bytes 41 00 42 00 00 give "AB".
QString StringOf(const std::vector<BYTE>& data) {
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + static_cast<ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    return QString::fromStdWString(text.c_str());
}

// Ten digits at most keep toLongLong() from overflowing. The range joins the signed and unsigned
// 32-bit ranges, so -1 and 4294967295 pass while 4294967296 does not.
bool IsDword(const QString& text, qint64& value) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!number.match(text).hasMatch()) return false;
    value = text.toLongLong();
    return value >= -2147483648LL && value <= 4294967295LL;
}

// Prefixes are tried before the type is guessed from the text, so "5" becomes a REG_DWORD but
// "sz:5" a REG_SZ holding "5".
TRawValue Parse(const QString& text) {
    const auto prefixed = [&](const char* prefix, QString& rest) {
        if (!text.startsWith(QLatin1String(prefix))) return false;
        rest = text.mid(static_cast<qsizetype>(std::strlen(prefix)));
        return true;
    };
    QString rest;
    qint64 number = 0;
    if (prefixed("sz:", rest)) return {REG_SZ, StringBytes(rest)};
    if (prefixed("expand:", rest)) return {REG_EXPAND_SZ, StringBytes(rest)};
    if (prefixed("hex:", rest)) {
        const QByteArray bytes = QByteArray::fromHex(rest.toLatin1());
        return {REG_BINARY, Bytes(bytes.constData(), static_cast<size_t>(bytes.size()))};
    }
    if (prefixed("qword:", rest)) {
        const qint64 value = rest.toLongLong();
        return {REG_QWORD, Bytes(&value, sizeof value)};
    }
    if (prefixed("dword:", rest) ? IsDword(rest, number) : IsDword(text, number)) {
        // A negative number keeps its 32-bit pattern: -7 is stored as 4294967289.
        const auto value = static_cast<DWORD>(number);
        return {REG_DWORD, Bytes(&value, sizeof value)};
    }
    return {REG_SZ, StringBytes(text)};
}

// Writes a value in the notation of UiTestMain.h. A DWORD is printed unsigned, so a stored -7
// shows as 4294967289.
QString Format(const TRawValue& value) {
    qint64 number = 0;
    switch (value.Type) {
    case REG_SZ: {
        const QString text = StringOf(value.Data);
        // The prefix marks strings that would look like something else without it: "5" would pass
        // for a number, and any text with a colon might start like a type prefix, so "C:\Forms"
        // becomes "sz:C:\Forms".
        return IsDword(text, number) || text.contains(QLatin1Char(':')) ? "sz:" + text : text;
    }
    case REG_EXPAND_SZ:
        return "expand:" + StringOf(value.Data);
    case REG_DWORD:
        if (value.Data.size() == sizeof(DWORD)) {
            DWORD data = 0;
            std::memcpy(&data, value.Data.data(), sizeof data);
            return QString::number(data);
        }
        break;
    case REG_QWORD:
        if (value.Data.size() == sizeof(qint64)) {
            qint64 data = 0;
            std::memcpy(&data, value.Data.data(), sizeof data);
            return "qword:" + QString::number(data);
        }
        break;
    default:
        break;
    }
    // Also reached by a DWORD or QWORD of the wrong size. The type number stays visible: a
    // REG_DWORD holding only the bytes 01 00 gives "hex(4):0100".
    return QStringLiteral("hex(%1):").arg(value.Type) +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(value.Data.data()),
                                          static_cast<qsizetype>(value.Data.size()))
                                   .toHex());
}

// The values under the program's key, by name; none when the key does not exist.
std::map<QString, TRawValue> ReadValues() {
    // The map sorts by name, which gives ReadSettingsFile() its fixed line order whatever order
    // the registry lists the values in.
    std::map<QString, TRawValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0, size = 0;
        // Asks only for the name, type and data size, so that the buffer can be made to fit before
        // the second call fetches the data.
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        TRawValue value{type, std::vector<BYTE>(size)};
        // The first call replaced this with the name's length without its null. Passed back
        // unchanged, it would leave no room for the null and the second call would fail.
        nameLength = 256;
        RegEnumValueW(key, index, name, &nameLength, nullptr, &type, value.Data.data(), &size);
        value.Data.resize(size);
        values[QString::fromWCharArray(name, static_cast<int>(nameLength))] = value;
    }
    RegCloseKey(key);
    return values;
}

} // namespace

// Unblocks first, since the program's key cannot be made under a volatile parent. The old key is
// then deleted whole, so no earlier value survives, and with empty text it stays deleted.
void WriteSettingsFile(const QByteArray& text) {
    UnblockSettings();
    const LSTATUS removed = RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey().c_str());
    if (removed != ERROR_FILE_NOT_FOUND) Check(removed, "cannot remove the settings key");
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) return;
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, ProgramKey().c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
          "cannot make the settings key");
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Section headers and lines without "=" store nothing.
        if (line.startsWith(QLatin1Char('[')) || equals < 0) continue;
        // Only the first "=" separates, so "A=b=c" stores "b=c" under the name A.
        const TRawValue value = Parse(line.mid(equals + 1));
        Check(RegSetValueExW(key, line.left(equals).toStdWString().c_str(), 0, value.Type,
                             value.Data.data(), static_cast<DWORD>(value.Data.size())),
              "cannot store a setting");
    }
    RegCloseKey(key);
}

// A key that exists but holds no values also reads as empty, without the "[General]" line.
QByteArray ReadSettingsFile() {
    const std::map<QString, TRawValue> values = ReadValues();
    if (values.empty()) return QByteArray();
    QString text = QStringLiteral("[General]\n");
    for (const auto& [name, value] : values)
        text += name + QLatin1Char('=') + Format(value) + QLatin1Char('\n');
    return text.toUtf8();
}

QVariant StoredValue(const QString& name) {
    const std::map<QString, TRawValue> values = ReadValues();
    const auto found = values.find(name);
    if (found == values.end()) return QVariant();
    const TRawValue& value = found->second;
    if (value.Type == REG_SZ) return StringOf(value.Data);
    if (value.Type == REG_DWORD && value.Data.size() == sizeof(DWORD)) {
        DWORD data = 0;
        std::memcpy(&data, value.Data.data(), sizeof data);
        // Switches and integers come back signed, so a stored 4294967295 gives -1.
        return static_cast<int>(data);
    }
    // Types other than REG_SZ and a proper REG_DWORD come back as their text from Format().
    return Format(value);
}

// Removes all stored settings too. The volatile option counts only when a key is created, so an
// existing company key has to be deleted first.
void BlockSettings() {
    // A volatile key may hold only volatile keys, and the program's key is not one.
    const LSTATUS removed = RegDeleteTreeW(HKEY_CURRENT_USER, CompanyKey);
    if (removed != ERROR_FILE_NOT_FOUND) Check(removed, "cannot remove the company key");
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, CompanyKey, 0, nullptr, REG_OPTION_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr),
          "cannot block the settings");
    RegCloseKey(key);
}

void UnblockSettings() {
    // The program's key can be made unless the store is blocked.
    HKEY key = nullptr;
    // Creating the key is the test for a block, and it leaves an empty program key behind where
    // there was none. WriteSettingsFile() deletes that key again right after calling this.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ProgramKey().c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    // Takes the volatile company key away, so that the next write can create an ordinary one.
    Check(RegDeleteTreeW(HKEY_CURRENT_USER, CompanyKey), "cannot unblock the settings");
}

TOwnSettingsStore::TOwnSettingsStore() {
    // The process id keeps test programs that run at the same time apart.
    const std::wstring own =
        L"Software\\VeskDfmConvert tests\\" + std::to_wstring(GetCurrentProcessId());
    HKEY root = nullptr;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &root, nullptr),
          "cannot make the test's own registry key");
    Check(RegOverridePredefKey(HKEY_CURRENT_USER, root), "cannot redirect HKEY_CURRENT_USER");
    // The override keeps its own reference to the key, so this handle can be closed.
    RegCloseKey(root);
    FRemove = [own] {
        // The redirection has to end first: the paths below are relative to the user's real key,
        // not to the test's own.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, own.c_str());
        // Stays while another test program still has its key there.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VeskDfmConvert tests");
    };
}

TOwnSettingsStore::~TOwnSettingsStore() {
    FRemove();
}

} // namespace vesk::test
