#include "FileText.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <ctime>

namespace vesk {

namespace {

const QDate DateTimeEpoch(1899, 12, 30);
constexpr std::int64_t MsPerDay = 86400000;
// Windows file time of 1970-01-01 UTC.
constexpr std::uint64_t UnixEpochFileTime = 116444736000000000ull;

QString WithOneDecimal(std::int64_t size, int shift, const QLocale& locale) {
    // size / 2^shift is exact in decimal, so tenths are rounded exactly; for every size below
    // 10^17 bytes this equals rounding the double quotient at 18 significant digits first.
    const __int128 scaled = static_cast<__int128>(size) * 10;
    const __int128 divisor = static_cast<__int128>(1) << shift;
    __int128 tenths = scaled / divisor;
    if ((scaled % divisor) * 2 >= divisor) ++tenths;
    const auto whole = static_cast<std::int64_t>(tenths / 10);
    const auto digit = static_cast<int>(tenths % 10);
    return QString::number(whole) + locale.decimalPoint() + QString::number(digit);
}

// Drops the unquoted "t" fields of a Qt time format.
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    return out.replace(QLatin1String("  "), QLatin1String(" ")).trimmed();
}

} // namespace

QString TrimZeroDecimal(const QString& s) {
    return s.endsWith(QLatin1String(".0")) ? s.left(s.size() - 2) : s;
}

QString FormatFileSize(std::int64_t size, const QLocale& locale) {
    if (size < 1024) return QString::number(size) + QLatin1Char('B');
    if (size < 1048576) return TrimZeroDecimal(WithOneDecimal(size, 10, locale)) + "KB";
    if (size < 1073741824) return TrimZeroDecimal(WithOneDecimal(size, 20, locale)) + "MB";
    return TrimZeroDecimal(WithOneDecimal(size, 30, locale)) + "GB";
}

TDateTime FileTimeToDateTime(std::uint64_t fileTime) {
    const auto ms =
        static_cast<qint64>(fileTime / 10000) - static_cast<qint64>(UnixEpochFileTime / 10000);
#ifdef _WIN32
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const QDate date = local.date();
    const qint64 msOfDay = local.time().msecsSinceStartOfDay();
#else
    // localtime_r reads the time-zone data once; QDateTime re-reads it for every call, which
    // is a file-system check per listed file.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) return 0;
    const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    const qint64 msOfDay = (parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec) * 1000LL +
                           (ms - static_cast<qint64>(seconds) * 1000);
#endif
    return static_cast<double>(DateTimeEpoch.daysTo(date)) +
           static_cast<double>(msOfDay) / MsPerDay;
}

QString DateTimeText(TDateTime value, const QLocale& locale) {
    // A negative value counts days backwards while its fraction is still the time of day.
    const double days = std::trunc(value);
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - days) * MsPerDay));
    if (ms >= MsPerDay) ms = MsPerDay - 1;
    const QDate date = DateTimeEpoch.addDays(static_cast<qint64>(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));

    // A search makes one text per file: the formats and the last date's text are kept, since
    // the files of one folder often share their day.
    thread_local struct {
        QLocale Locale{QLocale::c()};
        QString DateFormat, TimeFormat;
        QDate Date;
        QString DateText;
        bool Valid = false;
    } cache;
    if (!cache.Valid || !(cache.Locale == locale)) {
        cache.Locale = locale;
        cache.DateFormat = locale.dateFormat(QLocale::ShortFormat);
        cache.TimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        cache.Date = QDate();
        cache.Valid = true;
    }
    if (cache.Date != date || !date.isValid()) {
        cache.Date = date;
        cache.DateText = locale.toString(date, cache.DateFormat);
    }
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return cache.DateText;
    return cache.DateText + QLatin1Char(' ') + locale.toString(time, cache.TimeFormat);
}

TDateTime GetFileDate(const QString& path) {
    if (path.isEmpty()) return 0;
    const QFileInfo info(path);
    if (!info.exists()) return 0;
    const qint64 ms = info.lastModified().toMSecsSinceEpoch();
    return FileTimeToDateTime(
        static_cast<std::uint64_t>(static_cast<std::int64_t>(UnixEpochFileTime) + ms * 10000));
}

} // namespace vesk
