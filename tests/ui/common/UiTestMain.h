#pragma once
// Helpers shared by the window tests.
#include <QString>
#include <QStringList>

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

// The settings file of the program, inside the test's own config folder.
QString SettingsFileName();
// Replaces the settings file with the given INI text (empty text: no file at all).
void WriteSettingsFile(const QByteArray& ini);
// The settings file's text, empty when it does not exist.
QByteArray ReadSettingsFile();

} // namespace vesk::test
