#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// VBScript dates are Doubles counting days from 1899-12-30 (serial 0); the
// fraction is the time of day. Before the epoch the whole part counts back
// while the fraction still counts forward: -1.25 is 1899-12-29 06:00.
namespace DateSerial {

struct Parts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7; // 1 = Sunday ... 7 = Saturday
};

constexpr double kMinSerial = -657434.0;          // 100-01-01
constexpr double kMaxSerial = 2958465.99998842592; // 9999-12-31 23:59:59

bool inRange(double serial);

// The serial of a calendar day; month and day outside their range roll over
// into the neighbouring months and years (DateSerial(2003, 14, 0) is 2004-01-31).
double fromDate(int year, int month, int day);
// A time of day as a fraction; out-of-range parts roll over (may leave [0,1)).
double fromTime(int hour, int minute, int second);
// Adds a (possibly negative) time to a day serial the way Windows stores it.
double combine(double daySerial, double timeFraction);

// Calendar parts, rounded to the nearest second.
Parts toParts(double serial);
double datePart(double serial); // whole days, toward zero
double timePart(double serial); // fraction of a day, 0 <= t < 1

// Two-digit years: 0-29 are 20xx, 30-99 are 19xx.
int expandYear(int year);

// "1/2/2003 4:05:06 PM"; the date alone when the time is midnight, the time
// alone when the day is 1899-12-30.
QString toText(double serial);
QString toShortDate(double serial); // "1/2/2003"
QString toLongDate(double serial);  // "Thursday, January 02, 2003"
QString toLongTime(double serial);  // "4:05:06 PM"
QString toShortTime(double serial); // "16:05"

// Reads dates and times in the forms Windows accepts under en-US: "1/2/2003",
// "2003-01-02", "Jan 2, 2003", "2 January 2003 4:05 PM", "16:05:06", "4 PM"...
// A lone number is not a date.
std::optional<double> parse(QStringView text);

QString monthName(int month, bool abbreviate);
QString weekdayName(int weekday, bool abbreviate); // 1 = Sunday

} // namespace DateSerial
