#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers as VBScript writes and reads them (en-US: "." decimal point,
// "," thousands separator, "$" currency sign).
namespace NumberText {

// A floating value with `significantDigits` digits at most (15 for Double,
// 7 for Single), trailing zeros dropped. Fixed notation while the value is
// below 10^digits and needs no more than 15 places after the point;
// otherwise the exponent form "1.5E+20" / "3.33333333333333E-02".
QString formatReal(double value, int significantDigits);

struct ParsedNumber {
    double value = 0;
    bool isHexOrOctal = false; // "&H..." / "&O...": an integer bit pattern
};

// Reads the whole text as a number the way the Windows variant layer does:
// surrounding white space, a leading or trailing sign, parentheses for a
// negative value, one "$", thousands separators in the integer part, a
// fraction, an exponent (E or D), or "&H"/"&O" integers. Nothing else may
// remain. Returns nothing when the text is not a number.
std::optional<ParsedNumber> parse(QStringView text);

// Banker's rounding to an integer: halves go to the even neighbour.
double roundHalfEven(double value);

} // namespace NumberText
