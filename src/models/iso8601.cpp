/*
 * Formats instants as UTC ISO-8601 text and reads the common timestamp form by hand, without
 * QDateTime. commonFormMillis first checks the separators at fixed positions and reads each field
 * with asciiNumber. It then checks the ranges, using daysInMonth for the day. Finally it turns the
 * civil date into a day count with daysFromCivil and subtracts the zone offset to reach
 * milliseconds since the epoch.
 */
#include "models/iso8601.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// The ASCII digits text[from, from + count) as a number; -1 when one is no ASCII digit.
int asciiNumber(QStringView text, qsizetype from, qsizetype count)
{
    // Every call reads at most four digits, so the int cannot overflow.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    // Counts the year from March so the leap day falls at its end; January and February belong to
    // the year before. Example: for 1970-01-01, year becomes 1969, era 4, yearOfEra 369, dayOfYear
    // 306 and dayOfEra 135080. Then 4 * 146097 + 135080 = 719468, giving 0.
    year -= month <= 2;
    // Floors the division for negative years so that the era stays right before year 0.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = int(year - era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

namespace iso8601 {

QString utcMillis(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QString utcSeconds(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

std::optional<qint64> commonFormMillis(QStringView text)
{
    const qsizetype size = text.size();
    // At least 20 characters: 19 for the date and time, plus one for "Z" or the start of a
    // fraction or offset. This keeps text[19] below in range.
    if (size < 20 || text[4] != u'-' || text[7] != u'-' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const char16_t separator = text[10].unicode();
    if (separator != u'T' && separator != u't' && separator != u' ')
        return std::nullopt;
    const int year = asciiNumber(text, 0, 4);
    const int month = asciiNumber(text, 5, 2);
    const int day = asciiNumber(text, 8, 2);
    const int hour = asciiNumber(text, 11, 2);
    const int minute = asciiNumber(text, 14, 2);
    const int second = asciiNumber(text, 17, 2);
    // month is tested before daysInMonth is reached, so its table index stays within 1 to 12. A
    // second of 60 is refused and left to the general path.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;

    qsizetype at = 19;
    int millis = 0;
    if (text[at] == u'.' || text[at] == u',') {
        const qsizetype first = ++at;
        while (at < size && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        const qsizetype count = at - first;
        if (count == 0)
            return std::nullopt;
        // Milliseconds: further digits are cut off, not rounded.
        millis = asciiNumber(text, first, std::min<qsizetype>(count, 3));
        // Pads short fractions: ".5" reads 5 and becomes 500 ms, while ".123456" reads 123.
        for (qsizetype i = count; i < 3; ++i)
            millis *= 10;
    }

    int offsetSeconds = 0;
    const qsizetype rest = size - at;
    // What follows the time must be exactly "Z" or an offset of length 3 ("+02"), 5 ("+0200") or 6
    // ("+02:00"). A text with no zone (rest 0) is refused here before text[at] is read.
    if (rest != 1 || (text[at] != u'Z' && text[at] != u'z')) {
        if ((rest != 3 && rest != 5 && rest != 6) || (text[at] != u'+' && text[at] != u'-'))
            return std::nullopt;
        const int offsetHours = asciiNumber(text, at + 1, 2);
        int offsetMinutes = 0;
        if (rest == 5)
            offsetMinutes = asciiNumber(text, at + 3, 2);
        else if (rest == 6)
            offsetMinutes = text[at + 3] == u':' ? asciiNumber(text, at + 4, 2) : -1;
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        // The offset is subtracted below: "+02:00" gives 7200, so 12:00+02:00 becomes 10:00 UTC.
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (text[at] == u'-' ? -1 : 1);
    }

    // The qint64 from daysFromCivil keeps the whole sum wide, so the years 1 to 9999 allowed above
    // cannot overflow in milliseconds.
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return seconds * 1000 + millis;
}

} // namespace iso8601
