/*
 * Converts between VBScript date serials and calendar parts, text and names. Calendar arithmetic
 * goes through QDate, counting days from a fixed 1899-12-30 epoch. toParts is the one path back
 * from a serial, and every formatter starts from the Parts it returns, rounded to the whole
 * second. The month and weekday tables serve both the formatters and the name lookups that the
 * date parser uses.
 */
#include "vbscript/coerce/DateSerial.h"

#include <QDate>
#include <QList>

#include <cmath>

namespace {

const QDate &epoch()
{
    // A function-local static, built once on first use.
    static const QDate date(1899, 12, 30);
    return date;
}

const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char *const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString twelveHourTime(const DateSerial::Parts &p)
{
    // Hour 0 prints as 12 AM, hour 12 as 12 PM and hour 13 as 1 PM.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12)
        .arg(twoDigits(p.minute), twoDigits(p.second), p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace

namespace DateSerial {

bool inRange(double serial)
{
    // Accepts anything earlier than one second past kMaxSerial, so serials that round to
    // 9999-12-31 23:59:59 still pass.
    return serial >= kMinSerial && serial < kMaxSerial + 1.0 / 86400;
}

double fromDate(int year, int month, int day)
{
    // Roll the month into the year first, then count days from the 1st.
    qint64 monthIndex = qint64(year) * 12 + (month - 1);
    // Floor division keeps out-of-range months right. Month 0 of 2003 is index 24035, which gives
    // 2002-12. Month 14 of 2003 gives 2004-02, and day 0 then lands on 2004-01-31.
    const int y = int(std::floor(double(monthIndex) / 12));
    const int m = int(monthIndex - qint64(y) * 12) + 1;
    const QDate first(y, m, 1);
    // The day is added as a plain offset from the first of the month, so a day outside the month
    // just moves across into the neighbouring days.
    return double(epoch().daysTo(first)) + (day - 1);
}

double fromTime(int hour, int minute, int second)
{
    return (double(hour) * 3600 + double(minute) * 60 + second) / 86400.0;
}

double combine(double daySerial, double timeFraction)
{
    const double total = daySerial + timeFraction;
    // Before the epoch, the fraction is mirrored. combine(-1, 0.25) has total -0.75, floor -1 and
    // fraction 0.25, and returns -1.25, which is 1899-12-29 06:00.
    if (total >= 0)
        return total;
    // Before the epoch the fraction counts forward from the (negative) day.
    const double day = std::floor(total);
    const double fraction = total - day;
    return fraction == 0 ? day : day - fraction;
}

double datePart(double serial) { return std::trunc(serial); }

// fabs makes a negative serial's fraction count forward: -1.25 gives 0.25.
double timePart(double serial) { return std::fabs(serial - std::trunc(serial)); }

Parts toParts(double serial)
{
    qint64 day = qint64(std::trunc(serial));
    qint64 seconds = qint64(std::llround(timePart(serial) * 86400.0));
    // Rounding to the nearest second can reach 86400. That carries into the next day, one step
    // away from zero, because negative whole parts count back. For example, 0.999999 becomes day 1
    // at 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += serial < 0 ? -1 : 1;
    }
    const QDate date = epoch().addDays(day);
    Parts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    // QDate numbers Monday as 1 and Sunday as 7. %7+1 maps Sunday to 1, Monday to 2 and Saturday
    // to 7.
    p.weekday = date.dayOfWeek() % 7 + 1;
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    return p;
}

int expandYear(int year)
{
    if (year >= 0 && year < 30)
        return 2000 + year;
    if (year >= 30 && year < 100)
        return 1900 + year;
    return year;
}

QString toShortDate(double serial)
{
    const Parts p = toParts(serial);
    return QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year);
}

QString toLongDate(double serial)
{
    const Parts p = toParts(serial);
    // en-US "dddd, MMMM d, yyyy": the day is not padded.
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QLatin1String(kWeekdays[p.weekday - 1]), QLatin1String(kMonths[p.month - 1]))
        .arg(p.day)
        .arg(p.year);
}

QString toLongTime(double serial) { return twelveHourTime(toParts(serial)); }

QString toShortTime(double serial)
{
    const Parts p = toParts(serial);
    return twoDigits(p.hour) + u':' + twoDigits(p.minute);
}

QString toText(double serial)
{
    const Parts p = toParts(serial);
    const bool noTime = p.hour == 0 && p.minute == 0 && p.second == 0;
    const bool noDate = p.year == 1899 && p.month == 12 && p.day == 30;
    // The day check comes first, so serial 0 prints as "12:00:00 AM" rather than as a date.
    if (noDate)
        return twelveHourTime(p);
    const QString date = QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year);
    return noTime ? date : date + u' ' + twelveHourTime(p);
}

QString monthName(int month, bool abbreviate)
{
    // The month must be 1–12; it indexes kMonths from zero.
    const QString name = QLatin1String(kMonths[month - 1]);
    return abbreviate ? name.left(3) : name;
}

QString weekdayName(int weekday, bool abbreviate)
{
    const QString name = QLatin1String(kWeekdays[weekday - 1]);
    return abbreviate ? name.left(3) : name;
}

} // namespace DateSerial
