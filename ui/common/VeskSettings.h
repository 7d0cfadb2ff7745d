#pragma once
// TVeskSettings: the program's per-user settings store, a typed layer over
// QSettings("Zarnet", "VeskDfmConvert"): the registry key
// HKEY_CURRENT_USER\Software\Zarnet\VeskDfmConvert on Windows, an INI file under the user's config
// folder elsewhere.
//
// Strings, switches and integers are the three types. The store is opened afresh for every
// read or write and closed at its end, so another writer's values are always seen.
//
// How types are told apart in an INI file, where every value is text:
// - an integer or a switch is a decimal number (optionally signed). A number that fits in
//   32 bits (signed, or unsigned like a DWORD) is valid; a number that needs more than 4 bytes
//   fails with "Failed to get data for '%s'"; any other text, a list or a typed value
//   ("@ByteArray(...)", "@Variant(...)") fails with "Invalid data type for '%s'".
// - a string is any single text value; a list ("a, b") or a typed value fails with "Invalid data
//   type for '%s'". Since an INI file keeps numbers as text, a number reads as its digits.
// In the registry the value types decide: strings are REG_SZ, switches and integers REG_DWORD
// (VeskSettingsWin.cpp). Reading a string accepts REG_SZ and REG_EXPAND_SZ; a switch or an
// integer whose data is larger than 4 bytes fails with "Failed to get data for '%s'", any
// other type than REG_DWORD with "Invalid data type for '%s'".
#include <QString>

namespace vesk {

class TVeskSettings {
public:
    static const char* const Organization;
    static const char* const Application;

    bool ValueExists(const QString& name) const;
    // The empty string when the value is missing.
    QString ReadString(const QString& name) const;
    // Non-zero means on.
    bool ReadBool(const QString& name) const;
    // The signed 32-bit value; a missing value reads as 0.
    int ReadInteger(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    // Stored as the integer 1 or 0.
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int value);

private:
    void Write(const QString& name, const QVariant& value);
    int ReadDword(const QString& name) const;
};

} // namespace vesk
