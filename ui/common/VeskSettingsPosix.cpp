/*
 * Keeps settings in the user's native QSettings store and checks on reading that a value has the
 * type asked for. Reads and writes each open their own store; switches and integers share one path
 * that accepts only what fits in 4 bytes. A missing value gives an empty string or 0, while a
 * wrong type or a failed write throws an Exception naming the value.
 */
#include "VeskSettings.h"

#include "Exceptions.h"

#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

#include <cstdint>
#include <limits>

namespace vesk {

const char* const TVeskSettings::Organization = "Zarnet";
const char* const TVeskSettings::Application = "VeskDfmConvert";

namespace {

QSettings OpenStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, TVeskSettings::Organization,
                     TVeskSettings::Application);
}

[[noreturn]] void Fail(const char* format, const QString& name) {
    throw Exception(QString::fromLatin1(format).arg(name).toStdString());
}

// A 4-byte value, signed or unsigned, as the registry's DWORD holds it.
bool FitsInDword(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

bool TVeskSettings::ValueExists(const QString& name) const {
    return OpenStore().contains(name);
}

QString TVeskSettings::ReadString(const QString& name) const {
    const QVariant v = OpenStore().value(name);
    if (!v.isValid()) return QString();
    // QSettings turns a text such as "a, b" into a string list, which is refused here.
    if (v.typeId() != QMetaType::QString) Fail("Invalid data type for '%1'", name);
    return v.toString();
}

int TVeskSettings::ReadDword(const QString& name) const {
    const QVariant v = OpenStore().value(name);
    if (!v.isValid()) return 0;
    std::int64_t n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        n = v.toLongLong();
        break;
    case QMetaType::QString: {
        // The pattern tells text that is no number from a number too large: "12abc" fails here as
        // a wrong type, while a row of twenty nines passes and fails in toLongLong.
        static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        const QString text = v.toString();
        if (!number.match(text).hasMatch()) Fail("Invalid data type for '%1'", name);
        bool ok = false;
        n = text.trimmed().toLongLong(&ok, 10);
        // Digits beyond 64 bits are still a number, only too large for a DWORD.
        if (!ok) Fail("Failed to get data for '%1'", name);
        break;
    }
    default:
        Fail("Invalid data type for '%1'", name);
    }
    if (!FitsInDword(n)) Fail("Failed to get data for '%1'", name);
    // The upper half of the unsigned range wraps to negative: 4294967295 passes the check and
    // reads as -1, just as -1 itself does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

bool TVeskSettings::ReadBool(const QString& name) const {
    return ReadDword(name) != 0;
}

int TVeskSettings::ReadInteger(const QString& name) const {
    return ReadDword(name);
}

void TVeskSettings::Write(const QString& name, const QVariant& value) {
    QSettings store = OpenStore();
    if (!store.isWritable()) Fail("Failed to set data for '%1'", name);
    store.setValue(name, value);
    // setValue only changes the copy in memory; sync writes it out, so that status can tell a
    // failed write.
    store.sync();
    if (store.status() != QSettings::NoError) Fail("Failed to set data for '%1'", name);
}

void TVeskSettings::WriteString(const QString& name, const QString& value) {
    Write(name, value);
}

void TVeskSettings::WriteBool(const QString& name, bool value) {
    Write(name, value ? 1 : 0);
}

void TVeskSettings::WriteInteger(const QString& name, int value) {
    Write(name, value);
}

} // namespace vesk
