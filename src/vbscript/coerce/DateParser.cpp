// Reading date and time text (CDate, IsDate, DateValue, TimeValue).
#include "vbscript/coerce/DateSerial.h"

#include <QDate>

#include <vector>

namespace {

// One date part as scanned. digits counts the digits as typed (0 for a month name). It tells a
// two-digit year, which is expanded, from a four-digit one, and it helps tell a leading year from
// a day.
struct DateNumber {
    int value = 0;
    int digits = 0;
    bool isMonthName = false;
};

struct Scan {
    std::vector<DateNumber> date; // day, month and year candidates in order
    std::vector<int> time;        // hour, minute, second as given
    // Set by "am"/"a" and "pm"/"p". Both may be set by the scan; timeFrom rejects that.
    bool am = false;
    bool pm = false;
};

// The word arrives lower-cased and must be at least three letters and a prefix of a full month
// name. "jan", "janu" and "january" give 1, "ma" gives 0 as too short, and "janx" gives 0. A
// result of 0 means no month.
int monthFromWord(const QString &word)
{
    if (word.size() < 3)
        return 0;
    for (int m = 1; m <= 12; ++m) {
        const QString name = DateSerial::monthName(m, false).toLower();
        if (name.startsWith(word) || (word == QStringLiteral("sept") && m == 9))
            return m;
    }
    return 0;
}

// Weekday words such as "thu" or "thursday" are accepted and then ignored. Nothing checks them
// against the date.
bool isWeekdayWord(const QString &word)
{
    if (word.size() < 3)
        return false;
    for (int d = 1; d <= 7; ++d) {
        if (DateSerial::weekdayName(d, false).toLower().startsWith(word))
            return true;
    }
    return false;
}

// Splits the text into date numbers, a time and an AM/PM mark.
bool scan(QStringView text, Scan &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            qsizetype j = i;
            qint64 value = 0;
            // Reading stops once the value reaches 100000, so a long run splits: "1234567" gives
            // 123456 and then 7. This keeps the value well inside an int. Leading zeros never stop
            // it.
            while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9' && value < 100000)
                value = value * 10 + (text[j++].unicode() - '0');
            const int digits = int(j - i);
            // A number is the hour when a colon follows it and no time has started. It is a later
            // time part when a colon directly precedes it and fewer than three parts exist. In
            // "16:05:06 2", the numbers 16, 5 and 6 are the time and 2 is a date part.
            const bool startsTime = j < n && text[j] == u':' && out.time.empty();
            if (startsTime || (!out.time.empty() && out.time.size() < 3 && i > 0 && text[i - 1] == u':')) {
                out.time.push_back(int(value));
            } else {
                // A fourth date part means the text is not a date.
                if (out.date.size() >= 3)
                    return false;
                out.date.push_back({int(value), digits, false});
            }
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && text[j].isLetter())
                ++j;
            const QString word = text.mid(i, j - i).toString().toLower();
            if (word == u"am" || word == u"a")
                out.am = true;
            else if (word == u"pm" || word == u"p")
                out.pm = true;
            else if (const int month = monthFromWord(word)) {
                if (out.date.size() >= 3)
                    return false;
                out.date.push_back({month, 0, true});
            } else if (!isWeekdayWord(word)) {
                // Any word that is not AM/PM, a month or a weekday fails the whole parse.
                return false;
            }
            i = j;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u':' || c.isSpace()) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool validDay(int year, int month, int day)
{
    // Building the first of the month rejects years QDate cannot hold. The day is checked against
    // that month's length, so 2003-02-29 fails.
    return month >= 1 && month <= 12 && day >= 1 && QDate(year, month, 1).isValid()
           && day <= QDate(year, month, 1).daysInMonth();
}

// Only numbers written with at most two digits are expanded: "03" is 2003 and "99" is 1999. "0003"
// stays 3, which dayFrom then rejects.
int yearOf(const DateNumber &n) { return n.digits <= 2 ? DateSerial::expandYear(n.value) : n.value; }

std::optional<double> dayFrom(int year, int month, int day)
{
    // Years are limited to 100–9999, the range that kMinSerial and kMaxSerial cover.
    if (year < 100 || year > 9999 || !validDay(year, month, day))
        return std::nullopt;
    return DateSerial::fromDate(year, month, day);
}

// The caller calls this only when some part is a month name, so the search below finds one. A
// second month name fails.
std::optional<double> dateWithMonthName(const std::vector<DateNumber> &d)
{
    int nameAt = 0;
    while (!d[nameAt].isMonthName)
        ++nameAt;
    const int month = d[nameAt].value;
    std::vector<DateNumber> numbers;
    for (std::size_t k = 0; k < d.size(); ++k) {
        if (int(k) != nameAt) {
            if (d[k].isMonthName)
                return std::nullopt;
            numbers.push_back(d[k]);
        }
    }
    const int thisYear = QDate::currentDate().year();
    if (numbers.size() == 1) {
        const DateNumber &only = numbers[0];
        // "Jan 2" is a day of this year; "January 2003" the first of that month.
        if (only.digits <= 2 && validDay(thisYear, month, only.value))
            return dayFrom(thisYear, month, only.value);
        // "Jan 45": 45 is not a day of January, so yearOf gives 1945 and the result is 1945-01-01.
        return dayFrom(yearOf(only), month, 1);
    }
    if (numbers.size() == 2) {
        if (numbers[0].digits > 2 || numbers[0].value > 31) // "2003 Jan 2"
            return dayFrom(numbers[0].value, month, numbers[1].value);
        // Otherwise the day comes first and the year last. In "Jan 2, 03" and "2 January 2003", 2
        // is the day and 03 or 2003 is the year.
        return dayFrom(yearOf(numbers[1]), month, numbers[0].value);
    }
    // A month name on its own, such as "January", is not a date.
    return std::nullopt;
}

// Two numbers are tried in a fixed order: month/day this year, day/month this year, month/year,
// then year/month. "13/5" fails as month 13 and becomes 13 May. "1/2003" fails both day forms and
// becomes 2003-01-01.
std::optional<double> dateFromNumbers(const std::vector<DateNumber> &d)
{
    if (d.size() == 2) {
        const int thisYear = QDate::currentDate().year();
        if (auto md = dayFrom(thisYear, d[0].value, d[1].value))
            return md;
        if (auto dm = dayFrom(thisYear, d[1].value, d[0].value))
            return dm;
        if (auto my = dayFrom(yearOf(d[1]), d[0].value, 1)) // "1/2003"
            return my;
        return dayFrom(yearOf(d[0]), d[1].value, 1);        // "2003/1"
    }
    // Three numbers here, since the caller passes at least two.
    if (d[0].digits > 2 || d[0].value > 31) // year first: y-m-d
        return dayFrom(d[0].value, d[1].value, d[2].value);
    // With the year last, month/day/year wins over day/month/year: "13/1/2003" is 13 January. The
    // final fallback reads year/month/day with a two-digit year: "99/12/31" fails both forms with
    // year 2031, then gives 1999-12-31.
    const int year = yearOf(d[2]);
    if (auto mdy = dayFrom(year, d[0].value, d[1].value))
        return mdy;
    if (auto dmy = dayFrom(year, d[1].value, d[0].value))
        return dmy;
    return dayFrom(yearOf(d[0]), d[1].value, d[2].value);
}

// This changes the scan. When only an AM/PM mark gave the time, the last date number is moved into
// the time, so "4 PM" becomes hour 4 with no date.
std::optional<double> timeFrom(Scan &s)
{
    if (s.time.empty() && (s.am || s.pm)) {
        // "4 PM": the last date number is the hour.
        if (s.date.empty() || s.date.back().isMonthName)
            return std::nullopt;
        s.time.push_back(s.date.back().value);
        s.date.pop_back();
    }
    if (s.am && s.pm)
        return std::nullopt;
    // Missing minutes and seconds count as 0.
    while (s.time.size() < 3)
        s.time.push_back(0);
    int hour = s.time[0];
    if (hour > 23 || s.time[1] > 59 || s.time[2] > 59)
        return std::nullopt;
    // Twelve-hour reading: "12 AM" becomes 0, "12 PM" stays 12, "4 PM" becomes 16, and "13 PM" is
    // rejected.
    if (s.am || s.pm) {
        if (hour > 12)
            return std::nullopt;
        if (s.pm && hour < 12)
            hour += 12;
        else if (s.am && hour == 12)
            hour = 0;
    }
    return DateSerial::fromTime(hour, s.time[1], s.time[2]);
}

} // namespace

namespace DateSerial {

std::optional<double> parse(QStringView text)
{
    Scan s;
    if (!scan(text, s))
        return std::nullopt;
    const bool hasTime = !s.time.empty() || s.am || s.pm;
    // The time is worked out before the date because timeFrom may take the hour out of s.date.
    const auto time = hasTime ? timeFrom(s) : std::optional<double>(0.0);
    if (!time)
        return std::nullopt;
    // Text with only a time gives the bare fraction. Text with neither a date nor a time, such as
    // a lone weekday, gives nothing.
    if (s.date.empty())
        return hasTime ? time : std::nullopt;

    bool anyName = false;
    for (const DateNumber &d : s.date)
        anyName = anyName || d.isMonthName;
    std::optional<double> day;
    if (anyName)
        day = dateWithMonthName(s.date);
    else if (s.date.size() >= 2)
        day = dateFromNumbers(s.date);
    // A single number with no month name leaves day empty, so "5" fails here.
    if (!day)
        return std::nullopt;
    return combine(*day, *time);
}

} // namespace DateSerial
