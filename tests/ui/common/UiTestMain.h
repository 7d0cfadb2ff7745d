#pragma once
// Helpers shared by the window tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
// Lets GoogleTest print QStrings readably in failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (const QString& s : list) {
        PrintTo(s, os);
        if (&s != &list.back()) *os << ", ";
    }
    *os << '}';
}
QT_END_NAMESPACE

namespace vesk::test {

// The program's settings store as text, so a test can set it and compare it, outside the
// program's own settings layer. Each test program has a store of its own.
//
// On Linux the text is the INI file itself. On Windows it is the registry key's values, one line
// "Name=value" each, after a "[General]" line and in name order: a decimal number that fits in
// 32 bits is a REG_DWORD and other text a REG_SZ; "sz:", "expand:" (REG_EXPAND_SZ), "dword:",
// "qword:" (decimal) and "hex:" (REG_BINARY, bytes as hexadecimal digits) name a type outright.
//
// Replaces the store with the text (empty text: no store at all).
void WriteSettingsFile(const QByteArray& text);
// The store as text, empty when nothing is stored.
QByteArray ReadSettingsFile();
// A stored value as another program reads it: a string as a QString, a switch or an integer as
// a number; invalid when the value is missing.
QVariant StoredValue(const QString& name);
// Makes the store impossible to open or to make (so every write fails), and undoes that.
void BlockSettings();
void UnblockSettings();

// Gives the test program its own settings store for as long as it lives (main() makes one).
class TOwnSettingsStore {
public:
    TOwnSettingsStore();
    ~TOwnSettingsStore();
    TOwnSettingsStore(const TOwnSettingsStore&) = delete;
    TOwnSettingsStore& operator=(const TOwnSettingsStore&) = delete;

private:
    std::function<void()> FRemove;
};

} // namespace vesk::test
