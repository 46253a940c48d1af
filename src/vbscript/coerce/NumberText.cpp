/*
 * Reads and writes number text under VBScript's rules. parse walks the text with a Cursor. It
 * accepts either an "&H"/"&O" integer, handed to parseRadix, or a decimal with an optional sign,
 * "$", parentheses, thousands commas and an exponent. It copies only the accepted digits into a
 * plain string and converts that with std::from_chars. formatReal goes the other way: snprintf
 * rounds to the requested number of significant digits, and the digits are then rebuilt in fixed
 * or exponent form.
 */
#include "vbscript/coerce/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Only these six ASCII blanks are skipped; other Unicode spaces stop the scan.
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

struct Cursor {
    QStringView text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    QChar peek() const { return atEnd() ? QChar() : text[pos]; }
    // The character is lower-cased before comparing, so c must be given in lower case; take('h')
    // also matches "H".
    bool take(char16_t c)
    {
        if (!atEnd() && text[pos].toLower().unicode() == c) {
            ++pos;
            return true;
        }
        return false;
    }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(text[pos]))
            ++pos;
    }
};

// "&H1F" / "&O17" after the "&": the digits as a 16-bit pattern when four
// hex digits suffice, else as a 32-bit one, as VBScript reads its literals.
std::optional<double> parseRadix(Cursor &in)
{
    int base = 0;
    if (in.take('h'))
        base = 16;
    else if (in.take('o'))
        base = 8;
    else
        return std::nullopt;
    quint64 value = 0;
    int digits = 0;
    while (!in.atEnd()) {
        const char16_t u = in.peek().toLower().unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = 10 + (u - 'a');
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
        // Checked after every digit, so a value wider than 32 bits stops at once with an infinite
        // result.
        if (value > 0xFFFFFFFFull)
            return HUGE_VAL; // too wide for any integer subtype
        ++digits;
        ++in.pos;
    }
    if (digits == 0)
        return std::nullopt;
    // "&HFFFF" has four hex digits, so it is read as 16 bits: -1. "&H0FFFF" has five, so it
    // becomes 65535. "&HFFFFFFFF" is -1 as 32 bits. Octal is always read as 32 bits.
    if (base == 16 && digits <= 4)
        return double(qint16(quint16(value)));
    return double(qint32(quint32(value)));
}

} // namespace

namespace NumberText {

QString formatReal(double value, int significantDigits)
{
    if (std::isnan(value))
        return QStringLiteral("-1.#IND");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    if (value == 0)
        return QStringLiteral("0");

    char buffer[64];
    // "%.*e" with significantDigits-1 decimals gives exactly significantDigits significant digits,
    // rounded by snprintf. 1/3 with 15 gives "3.33333333333333e-01".
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, value);
    std::string text(buffer);
    const bool negative = text[0] == '-';
    const auto ePos = text.find('e');
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string digits;
    // The digits are kept without sign or point, and trailing zeros are dropped. "1.500000e+20"
    // becomes "15" with exponent 20.
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = int(digits.size());

    std::string out = negative ? "-" : "";
    // Places after the point: up to a Double's 15 for Singles too, as
    // Windows writes Rnd(0) as 0.01953125.
    constexpr int kMostPlaces = 15;
    // A negative exponent stays fixed while the leading zeros plus the digits fit in 15 places.
    // 0.01953125 has exponent -2 and 7 digits, making 8 places, so it is fixed. 1/30 has 15
    // digits, making 16 places, so it switches to the exponent form.
    const bool fixed = exponent < significantDigits && (exponent >= 0 || (-exponent - 1 + count) <= kMostPlaces);
    if (fixed && exponent >= 0) {
        // With digits "15" and exponent 2, zeros pad the number to "150". With digits "125" and
        // exponent 1, the point splits it into "12.5".
        if (count <= exponent + 1) {
            out += digits + std::string(exponent + 1 - count, '0');
        } else {
            out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
    } else if (fixed) {
        // 0.05 has exponent -2, giving "0." plus one zero plus "5".
        out += "0." + std::string(-exponent - 1, '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (count > 1)
            out += "." + digits.substr(1);
        char exp[16];
        // The exponent always has a sign and at least two digits: "E+20", "E-05".
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

std::optional<ParsedNumber> parse(QStringView text)
{
    Cursor in{text};
    in.skipBlanks();
    // "&" must come straight after the leading blanks, with no sign or "$". Only blanks may follow
    // the digits.
    if (in.take('&')) {
        const auto value = parseRadix(in);
        in.skipBlanks();
        if (!value || !in.atEnd())
            return std::nullopt;
        return ParsedNumber{*value, true};
    }

    // The accepted order is "(", "$", a sign, then "$" if none came before. "$-5", "-$5" and
    // "($5)" all parse.
    const bool parenthesised = in.take('(');
    bool currency = in.take('$');
    bool negative = false;
    bool leadingSign = false;
    if (in.take('-'))
        negative = leadingSign = true;
    else if (in.take('+'))
        leadingSign = true;
    if (!currency)
        currency = in.take('$');

    std::string number;
    bool anyDigit = false;
    // A comma is accepted only after a digit of the integer part, and grouping is not checked:
    // "1,2,3" reads as 123. Commas never reach the number string.
    while (!in.atEnd() && (isDigit(in.peek()) || (anyDigit && in.peek() == u','))) {
        if (in.peek() != u',') {
            number += char(in.peek().unicode());
            anyDigit = true;
        }
        ++in.pos;
    }
    // A fraction may have no integer digits, as in ".5". A lone "." has no digit and fails below.
    if (in.take('.')) {
        number += '.';
        while (!in.atEnd() && isDigit(in.peek())) {
            number += char(in.peek().unicode());
            anyDigit = true;
            ++in.pos;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // "D" is accepted as the exponent mark and written as "e" for from_chars. A mark with no
    // digits after it, as in "1e", fails.
    if (in.peek().toLower() == u'e' || in.peek().toLower() == u'd') {
        ++in.pos;
        number += 'e';
        if (in.peek() == u'-' || in.peek() == u'+')
            number += char(in.text[in.pos++].unicode());
        if (!isDigit(in.peek()))
            return std::nullopt;
        while (!in.atEnd() && isDigit(in.peek()))
            number += char(in.text[in.pos++].unicode());
    }
    in.skipBlanks();
    // A trailing sign is allowed only when there was no leading sign and no parenthesis: "5-"
    // reads as -5.
    if (!leadingSign && !parenthesised) {
        if (in.take('-'))
            negative = true;
        else
            in.take('+');
        in.skipBlanks();
    }
    if (parenthesised) {
        // "(5)" reads as -5. A sign inside the parentheses, as in "(-5)", fails.
        if (negative || !in.take(')'))
            return std::nullopt;
        negative = true;
        in.skipBlanks();
    }
    if (!in.atEnd())
        return std::nullopt;

    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value unchanged when out of range. Too small a value ("e-" present) is set
    // to 0; too large a value becomes infinite.
    if (result.ec == std::errc::result_out_of_range)
        value = number.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    // The number string never holds a sign, so the sign is applied here.
    return ParsedNumber{negative ? -value : value, false};
}

double roundHalfEven(double value)
{
    // Relies on the floating-point rounding mode being the default round-to-nearest, where ties go
    // to even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

} // namespace NumberText
