// Now, Date, Time, Timer, Year..Second, Weekday, DateSerial, TimeSerial,
// DateAdd, DateDiff, DatePart, DateValue, TimeValue, MonthName, WeekdayName.
#include "vbscript/builtins/BuiltinArgs.h"
#include "vbscript/coerce/DateSerial.h"

#include <QDateTime>

#include <cmath>

namespace vbs::builtins {

namespace {

using DateSerial::Parts;

// The clock is read once so the date part and the time part come from the same instant. The
// seconds are whole, so Now carries no milliseconds.
double nowSerial()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return DateSerial::fromDate(d.year(), d.month(), d.day())
           + DateSerial::fromTime(t.hour(), t.minute(), t.second());
}

Variant now(BuiltinState &, Args) { return Variant::fromDate(nowSerial()); }
// Date keeps the whole-day part of the same serial, and Time keeps its day fraction.
Variant date(BuiltinState &, Args) { return Variant::fromDate(DateSerial::datePart(nowSerial())); }
Variant time(BuiltinState &, Args) { return Variant::fromDate(DateSerial::timePart(nowSerial())); }

// Seconds since local midnight, with milliseconds, as a Single: 01:00:00.250 gives 3600.25.
Variant timer(BuiltinState &, Args)
{
    return Variant::fromSingle(float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0));
}

// Applies `pick` to the calendar parts of a date argument; Null gives Null.
template <typename Pick>
Variant partOf(const Variant &v, Pick pick)
{
    if (v.isNull())
        return Variant::null();
    // A date argument that is not Null goes through toDate, which raises its own errors, and the
    // part comes back as an Integer.
    return Variant::fromInteger(qint16(pick(DateSerial::toParts(toDate(v)))));
}

Variant year(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.year; }); }
Variant month(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.month; }); }
Variant day(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.day; }); }
Variant hour(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.hour; }); }
Variant minute(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.minute; }); }
Variant second(BuiltinState &, Args a) { return partOf(a[0], [](const Parts &p) { return p.second; }); }

// The first day of the week argument: 0 (system: Sunday) or 1..7.
int firstDayArg(Args a, int i)
{
    if (!given(a, i))
        return 1;
    const qint32 first = longArg(a[i]);
    if (first < 0 || first > 7)
        invalidArgument();
    // 0 is taken as Sunday; no system setting is read.
    return first == 0 ? 1 : first;
}

// Gives a Sunday-based weekday (1 = Sunday) its place in a week starting on firstDay. Monday (2)
// with firstDay 2 gives (2-2+7)%7+1 = 1, and Sunday (1) with firstDay 2 gives (1-2+7)%7+1 = 7.
int weekdayFrom(int sundayBased, int firstDay) { return (sundayBased - firstDay + 7) % 7 + 1; }

Variant weekday(BuiltinState &, Args a)
{
    const int first = firstDayArg(a, 1);
    return partOf(a[0], [first](const Parts &p) { return weekdayFrom(p.weekday, first); });
}

double checkedDate(double serial)
{
    // NaN, infinity and serials outside the range DateSerial accepts all raise 5.
    if (!std::isfinite(serial) || !DateSerial::inRange(serial))
        invalidArgument();
    return serial;
}

Variant dateSerial(BuiltinState &, Args a)
{
    int year = toInteger(a[0]);
    // Only a year from 0 to 99 is expanded; negative years and years from 100 up go on unchanged.
    if (year >= 0 && year < 100)
        year = DateSerial::expandYear(year);
    const double serial = DateSerial::fromDate(year, toInteger(a[1]), toInteger(a[2]));
    // Month and day reach fromDate as given; only the resulting serial is checked.
    return Variant::fromDate(checkedDate(serial));
}

Variant timeSerial(BuiltinState &, Args a)
{
    // The fraction from fromTime is split into whole days and the rest before combine joins them.
    // The result is not passed through checkedDate.
    const double fraction = DateSerial::fromTime(toInteger(a[0]), toInteger(a[1]), toInteger(a[2]));
    const double whole = std::floor(fraction);
    return Variant::fromDate(DateSerial::combine(whole, fraction - whole));
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Variant &v)
{
    // The interval is read with toString and lower-cased, so "YYYY" works as well. Any name
    // outside the table raises 5, and invalidArgument never returns.
    const QString name = toString(v).toLower();
    static const struct { const char *text; Interval interval; } kIntervals[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    for (const auto &entry : kIntervals) {
        if (name == QLatin1String(entry.text))
            return entry.interval;
    }
    invalidArgument();
}

double addMonths(double serial, qint64 months)
{
    const Parts p = DateSerial::toParts(serial);
    const qint64 index = qint64(p.year) * 12 + (p.month - 1) + months;
    const int year = int(std::floor(double(index) / 12));
    const int month = int(index - qint64(year) * 12) + 1;
    if (year < 100 || year > 9999)
        invalidArgument();
    const int day = std::min(p.day, QDate(year, month, 1).daysInMonth());
    return DateSerial::combine(DateSerial::fromDate(year, month, day), DateSerial::timePart(serial));
}

// Seconds since the epoch, counting the time of day forward even before it.
double secondsOf(double serial)
{
    const Parts p = DateSerial::toParts(serial);
    // The seconds are rebuilt from calendar parts, not scaled from the serial, so before the epoch
    // the time still counts forward from that day's midnight.
    const double day = DateSerial::fromDate(p.year, p.month, p.day);
    return day * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

double fromSeconds(double seconds)
{
    // floor keeps the fraction in 0..1 for negative seconds as well: -3600 gives day -1 and
    // fraction 82800/86400.
    const double day = std::floor(seconds / 86400);
    return DateSerial::combine(day, (seconds - day * 86400) / 86400);
}

Variant dateAdd(BuiltinState &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    if (a[2].isNull()) // a Null date passes through
        return Variant::null();
    const double n = std::trunc(toDouble(a[1]));
    const double serial = toDate(a[2]);
    double result = 0;
    switch (interval) {
    case Interval::Year: result = addMonths(serial, qint64(n) * 12); break;
    case Interval::Quarter: result = addMonths(serial, qint64(n) * 3); break;
    case Interval::Month: result = addMonths(serial, qint64(n)); break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: result = fromSeconds(secondsOf(serial) + n * 86400); break;
    case Interval::Week: result = fromSeconds(secondsOf(serial) + n * 7 * 86400); break;
    case Interval::Hour: result = fromSeconds(secondsOf(serial) + n * 3600); break;
    case Interval::Minute: result = fromSeconds(secondsOf(serial) + n * 60); break;
    case Interval::Second: result = fromSeconds(secondsOf(serial) + n); break;
    }
    return Variant::fromDate(checkedDate(result));
}

// The whole day number of a serial, taken by floor, so a date before the epoch keeps its own day.
qint64 daysOf(double serial) { return qint64(std::floor(secondsOf(serial) / 86400)); }

// The day number of the week start on or before `days` (epoch 1899-12-30 was a Saturday).
qint64 weekStart(qint64 days, int firstDay)
{
    // The double modulo keeps negative day numbers in 0..6. Day 0 gives ((0+6)%7+7)%7+1 = 7, a
    // Saturday, and day -1 gives 6, a Friday.
    const int sundayBased = int(((days + 6) % 7 + 7) % 7) + 1; // 1 = Sunday
    return days - (weekdayFrom(sundayBased, firstDay) - 1);
}

// Rounds toward minus infinity, so an hour before the epoch still counts as its own hour instead
// of merging with the first one after.
qint64 floorDiv(double a, double b) { return qint64(std::floor(a / b)); }

// Counts boundaries crossed, not spans elapsed: "yyyy" from Dec 31 to the next Jan 1 gives 1. A
// Null date gives Null. "w" counts whole 7-day spans, truncated toward zero. "ww" counts week
// starts crossed, as firstDay sets them. Seconds are truncated toward zero.
Variant dateDiff(BuiltinState &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull() || a[2].isNull())
        return Variant::null();
    const double d1 = toDate(a[1]);
    const double d2 = toDate(a[2]);
    const int firstDay = firstDayArg(a, 3);
    const Parts p1 = DateSerial::toParts(d1);
    const Parts p2 = DateSerial::toParts(d2);
    const double s1 = secondsOf(d1), s2 = secondsOf(d2);
    qint64 diff = 0;
    switch (interval) {
    case Interval::Year: diff = p2.year - p1.year; break;
    case Interval::Quarter:
        // Quarters are numbered year * 4 + (month - 1) / 3. Mar 2020 and Apr 2020 differ by 1,
        // while Jan and Mar of one year differ by 0.
        diff = (qint64(p2.year) * 4 + (p2.month - 1) / 3) - (qint64(p1.year) * 4 + (p1.month - 1) / 3);
        break;
    case Interval::Month: diff = (qint64(p2.year) * 12 + p2.month) - (qint64(p1.year) * 12 + p1.month); break;
    case Interval::DayOfYear:
    // "y" and "d" both count calendar days crossed, ignoring the time of day.
    case Interval::Day: diff = daysOf(d2) - daysOf(d1); break;
    case Interval::Weekday: diff = (daysOf(d2) - daysOf(d1)) / 7; break;
    case Interval::Week: diff = (weekStart(daysOf(d2), firstDay) - weekStart(daysOf(d1), firstDay)) / 7; break;
    case Interval::Hour: diff = floorDiv(s2, 3600) - floorDiv(s1, 3600); break;
    case Interval::Minute: diff = floorDiv(s2, 60) - floorDiv(s1, 60); break;
    case Interval::Second: diff = qint64(s2 - s1); break;
    }
    return Variant(diff);
}

int dayOfYear(const Parts &p) { return QDate(p.year, p.month, p.day).dayOfYear(); }

// Week of the year: 1 = the week holding Jan 1 (the default), 2 = the first
// with four days, 3 = the first full week.
int weekOfYear(double serial, int firstDay, int firstWeek)
{
    const Parts p = DateSerial::toParts(serial);
    // Gives the day number where week 1 of a year starts: the week holding Jan 1. Rule 2 moves it
    // a week later when that week has under four days in the new year. Rule 3 moves it when the
    // week does not begin on Jan 1.
    const auto firstWeekStart = [&](int year) {
        const qint64 jan1 = qint64(DateSerial::fromDate(year, 1, 1));
        qint64 start = weekStart(jan1, firstDay);
        // If Jan 1 is a Thursday and weeks start on Sunday, start is Jan 1 - 4, so 3 of its days
        // fall in the new year; rule 2 then moves week 1 a week later.
        const qint64 daysInYear = start + 7 - jan1; // days of that week in the new year
        if ((firstWeek == 2 && daysInYear < 4) || (firstWeek == 3 && start != jan1))
            start += 7;
        return start;
    };
    const qint64 days = daysOf(serial);
    qint64 start = firstWeekStart(p.year);
    // A date before the year's week 1 belongs to the last week of the previous year, so the weeks
    // are counted from that year's week 1.
    if (days < start)
        start = firstWeekStart(p.year - 1);
    // Counts whole weeks between the date's week start and week 1, plus 1. A date 10 days after
    // week 1 begins is in week 2.
    return int((weekStart(days, firstDay) - start) / 7) + 1;
}

Variant datePart(BuiltinState &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull())
        return Variant::null();
    const double serial = toDate(a[1]);
    const int firstDay = firstDayArg(a, 2);
    // A first-week rule of 0 is taken as 1, and anything outside 0..3 raises 5. The result is an
    // Integer.
    qint32 firstWeek = given(a, 3) ? longArg(a[3]) : 1;
    if (firstWeek < 0 || firstWeek > 3)
        invalidArgument();
    if (firstWeek == 0)
        firstWeek = 1;
    const Parts p = DateSerial::toParts(serial);
    int part = 0;
    switch (interval) {
    case Interval::Year: part = p.year; break;
    case Interval::Quarter: part = (p.month - 1) / 3 + 1; break;
    case Interval::Month: part = p.month; break;
    case Interval::DayOfYear: part = dayOfYear(p); break;
    case Interval::Day: part = p.day; break;
    case Interval::Weekday: part = weekdayFrom(p.weekday, firstDay); break;
    case Interval::Week: part = weekOfYear(serial, firstDay, firstWeek); break;
    case Interval::Hour: part = p.hour; break;
    case Interval::Minute: part = p.minute; break;
    case Interval::Second: part = p.second; break;
    }
    return Variant::fromInteger(qint16(part));
}

double dateArg(const Variant &v)
{
    // Null raises 94. A string must be accepted by parseDate, or 13 is raised; other values go
    // through toDate.
    if (v.isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    if (v.isString()) {
        const auto parsed = parseDate(v.asString());
        if (!parsed)
            raiseError(ErrorCode::TypeMismatch);
        return *parsed;
    }
    return toDate(v);
}

Variant dateValue(BuiltinState &, Args a)
{
    return Variant::fromDate(DateSerial::datePart(dateArg(a[0])));
}

Variant timeValue(BuiltinState &, Args a)
{
    return Variant::fromDate(DateSerial::timePart(dateArg(a[0])));
}

Variant monthName(BuiltinState &, Args a)
{
    // Null in any argument raises 94 before the month is checked. A month outside 1..12 raises 5,
    // and the second argument, read with toBool, defaults to False.
    refuseNull(a);
    const qint32 m = longArg(a[0]);
    if (m < 1 || m > 12)
        invalidArgument();
    return Variant(DateSerial::monthName(m, given(a, 1) && toBool(a[1])));
}

Variant weekdayName(BuiltinState &, Args a)
{
    refuseNull(a);
    const qint32 w = longArg(a[0]);
    if (w < 1 || w > 7)
        invalidArgument();
    const int first = firstDayArg(a, 2);
    // Turns a position in a week starting on `first` back into a Sunday-based day. w 1 with first
    // 2 gives (0+1)%7+1 = 2 (Monday), and w 7 with first 2 gives 1 (Sunday).
    const int sundayBased = (w - 1 + first - 1) % 7 + 1;
    return Variant(DateSerial::weekdayName(sundayBased, given(a, 1) && toBool(a[1])));
}

// None of the date built-ins set refusedAsStatement. Now, Date, Time and Timer take no arguments.
const NamedBuiltin kDates[] = {
    {"now", {0, 0, now}},
    {"date", {0, 0, date}},
    {"time", {0, 0, time}},
    {"timer", {0, 0, timer}},
    {"year", {1, 1, year}},
    {"month", {1, 1, month}},
    {"day", {1, 1, day}},
    {"hour", {1, 1, hour}},
    {"minute", {1, 1, minute}},
    {"second", {1, 1, second}},
    {"weekday", {1, 2, weekday}},
    {"dateserial", {3, 3, dateSerial}},
    {"timeserial", {3, 3, timeSerial}},
    {"dateadd", {3, 3, dateAdd}},
    {"datediff", {3, 5, dateDiff}},
    {"datepart", {2, 4, datePart}},
    {"datevalue", {1, 1, dateValue}},
    {"timevalue", {1, 1, timeValue}},
    {"monthname", {1, 2, monthName}},
    {"weekdayname", {1, 3, weekdayName}},
};

} // namespace

std::span<const NamedBuiltin> dateFunctions() { return kDates; }

} // namespace vbs::builtins
