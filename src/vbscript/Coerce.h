#pragma once

#include "vbscript/Variant.h"

#include <QString>
#include <QStringView>

#include <optional>

// Every conversion rule between VBScript subtypes, as the Windows engine
// applies them (en-US locale). Failures throw ScriptError: 13 for a value of
// the wrong kind, 6 for one out of range, 94 for Null where a value is needed.
// Objects convert through their default member (438 without one, 91 for Nothing).
namespace vbs {

// --- To text --------------------------------------------------------------
// CStr: "True"/"False", 15 significant digits for Double, 7 for Single,
// dates as "1/2/2003 4:05:06 PM". Empty gives "", Null raises 94.
QString toString(const Variant &value);
// What `&` uses: like toString, but Null gives "".
QString toConcatString(const Variant &value);
// The text of a number or date subtype (no Null/Empty/object handling).
QString formatDouble(double value);
QString formatSingle(float value);
QString formatCurrency(qint64 scaled);
QString formatDate(double serial);

// --- To numbers -----------------------------------------------------------
double toDouble(const Variant &value);   // CDbl
float toSingle(const Variant &value);    // CSng (6 when out of range)
qint16 toInteger(const Variant &value);  // CInt: banker's rounding, 6 out of range
qint32 toLong(const Variant &value);     // CLng
quint8 toByte(const Variant &value);     // CByte
qint64 toCurrency(const Variant &value); // CCur, scaled by 10,000
// A numeric Variant for arithmetic: numbers and Booleans and Dates keep their
// subtype, Empty becomes Integer 0, numeric text becomes Double, Null stays Null;
// other text raises 13.
Variant toNumeric(const Variant &value);
// The value as a Double without raising, or nothing when the value has no
// numeric reading (the rule of IsNumeric; Empty and Booleans count, Dates do not).
std::optional<double> numericValue(const Variant &value);
// Text read as a number ("&H" hex, signs, "$", "1,000", exponents).
std::optional<double> parseNumber(QStringView text);

// --- To Boolean -----------------------------------------------------------
// CBool: numbers are True when not 0; text "True"/"False" (any case) or
// numeric text; other text raises 13; Null raises 94.
bool toBool(const Variant &value);
// "True", "False", "#TRUE#" or "#FALSE#" (any case, spaces around): that Boolean.
std::optional<bool> parseBoolWord(QStringView text);
// The test of If, While, Do and Until: Empty and Null are False; text "0" is
// False, "-1", "TRUE" and "#TRUE#" are True (any case), numeric text by value,
// other text raises 13.
bool toCondition(const Variant &value);

// --- Dates ----------------------------------------------------------------
// CDate: numbers are day serials, text is read as a date or time, else as a
// number (a day serial); 13 when it is neither, 6 outside years 100..9999.
// parseDate reads dates and times only.
double toDate(const Variant &value);
std::optional<double> parseDate(QStringView text);

// --- Rounding and comparing -----------------------------------------------
// Banker's rounding: 2.5 -> 2, 3.5 -> 4.
double roundHalfEven(double value);
// Text comparison for StrComp, InStr, Replace, ...: binary compares UTF-16
// code units, text compare ignores letter case. Returns -1, 0 or 1.
int compareText(QStringView a, QStringView b, bool textCompare);

// The value behind an object used where a value is needed (its default
// member); 91 for Nothing. Non-objects are returned as they are.
Variant valueOf(const Variant &value);

// Both spellings work: vbs::toString(v) and vbs::Coerce::toString(v).
namespace Coerce = ::vbs;

} // namespace vbs
