#pragma once
// Texts of the file list: size texts, date texts, and the date-time values they come from.
// A date-time is a count of days since 30 December 1899 in local time, the fraction being the
// time of day; 0 stands for a missing date.
#include <QLocale>
#include <QString>

#include <cstdint>

namespace vesk {

using TDateTime = double;

// "1023B", "1.1KB", "1024KB", "4.8MB", "5GB": the unit is chosen before rounding, the
// quotient has one digit after the locale's decimal separator, rounded half away from zero,
// and a final ".0" is trimmed (only with a full stop as separator).
QString FormatFileSize(std::int64_t size, const QLocale& locale = QLocale());

// s without a final ".0"; any other text unchanged.
QString TrimZeroDecimal(const QString& s);

// A Windows file time (100 ns units since 1601-01-01 UTC) as a local date-time, to the
// millisecond.
TDateTime FileTimeToDateTime(std::uint64_t fileTime);

// The locale's short date; then, unless hour, minute and second are all zero, a blank and its
// long time (without a time-zone name).
QString DateTimeText(TDateTime value, const QLocale& locale = QLocale());

// The last-write time of the entry at path, or 0 when there is no entry there.
TDateTime GetFileDate(const QString& path);

} // namespace vesk
