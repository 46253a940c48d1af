// FormatNumber, FormatCurrency, FormatPercent, FormatDateTime (en-US).
#include "vbscript/builtins/BuiltinArgs.h"
#include "vbscript/coerce/DateSerial.h"

#include <QRegularExpression>

#include <cmath>

namespace vbs::builtins {

namespace {

// A tristate argument equal to this gives the caller's fallback in tristateArg; the digit count
// does not use it and accepts -1 as its own "default" value.
constexpr int kUseDefault = -2; // vbUseDefault

// The defaults here apply whenever an option is omitted or passed as -1 or -2: two decimals, a
// leading zero, a minus sign and comma grouping.
struct NumberStyle {
    int digits = 2;
    bool leadingZero = true;
    bool parentheses = false;
    bool grouping = true;
};

// Tristate options: -1 True, 0 False, -2 the locale's default.
bool tristateArg(Args a, int i, bool fallback)
{
    if (!given(a, i))
        return fallback;
    if (a[i].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    // Any other nonzero value counts as True, so 1 and -1 both switch the option on.
    const qint32 v = longArg(a[i]);
    return v == kUseDefault ? fallback : v != 0;
}

NumberStyle styleArgs(Args a)
{
    NumberStyle style;
    // Argument 1 is the number of decimals. -1 keeps the default of 2, 0 to 255 are used as given,
    // and anything else, -2 included, raises invalidArgument.
    if (given(a, 1)) {
        if (a[1].isNull())
            raiseError(ErrorCode::InvalidUseOfNull);
        const qint32 digits = longArg(a[1]);
        if (digits < -1 || digits > 255)
            invalidArgument();
        if (digits >= 0)
            style.digits = digits;
    }
    style.leadingZero = tristateArg(a, 2, true);
    style.parentheses = tristateArg(a, 3, false);
    style.grouping = tristateArg(a, 4, true);
    return style;
}

double valueArg(const Variant &v)
{
    // A Null expression is a type mismatch, while a Null option is "Invalid use of Null".
    if (v.isNull())
        raiseError(ErrorCode::TypeMismatch);
    return toDouble(v);
}

// The digits of |value|, grouped and with the leading zero as the style asks.
QString digitsOf(double magnitude, const NumberStyle &style)
{
    // For example, 1234567.891 at 2 digits gives "1234567.89". The loop inserts commas from the
    // right, at 4 and then 1, which gives "1,234,567" and leaves earlier positions valid.
    QString text = QString::number(magnitude, 'f', style.digits);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    if (style.grouping) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    // The zero is dropped only before a fraction. With leadingZero off, 0.5 becomes ".50", but at
    // 0 digits 0.4 stays "0".
    if (whole == u"0" && !style.leadingZero && !fraction.isEmpty())
        whole.clear();
    return whole + fraction;
}

bool showsNegative(double value, const NumberStyle &style)
{
    // A value that rounds to zero is shown without a sign.
    return value < 0 && QString::number(-value, 'f', style.digits).contains(QRegularExpression(QStringLiteral("[1-9]")));
}

QString formatted(double value, const NumberStyle &style, const QString &prefix, const QString &suffix)
{
    const QString body = prefix + digitsOf(std::fabs(value), style) + suffix;
    if (!showsNegative(value, style))
        return body;
    // The parentheses or sign wrap the prefix too, so -5 as currency becomes "($5.00)" or
    // "-$5.00".
    return style.parentheses ? u'(' + body + u')' : u'-' + body;
}

Variant formatNumber(BuiltinState &, Args a)
{
    return Variant(formatted(valueArg(a[0]), styleArgs(a), QString(), QString()));
}

Variant formatCurrency(BuiltinState &, Args a)
{
    return Variant(formatted(valueArg(a[0]), styleArgs(a), QStringLiteral("$"), QString()));
}

Variant formatPercent(BuiltinState &, Args a)
{
    // Scaling happens before rounding, so 0.12345 gives "12.35%" at the default 2 digits.
    return Variant(formatted(valueArg(a[0]) * 100, styleArgs(a), QString(), QStringLiteral("%")));
}

Variant formatDateTime(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::TypeMismatch);
    const double serial = toDate(a[0]);
    qint32 style = 0;
    if (given(a, 1)) {
        if (a[1].isNull())
            raiseError(ErrorCode::InvalidUseOfNull);
        style = longArg(a[1]);
    }
    // Style 0 is the general form and 1 to 4 are long date, short date, long time and short time.
    // Any other number, negative ones included, raises invalidArgument.
    switch (style) {
    case 0: return Variant(DateSerial::toText(serial));
    case 1: return Variant(DateSerial::toLongDate(serial));
    case 2: return Variant(DateSerial::toShortDate(serial));
    case 3: return Variant(DateSerial::toLongTime(serial));
    case 4: return Variant(DateSerial::toShortTime(serial));
    default: invalidArgument();
    }
}

// Formatting always follows en-US (1033); SetLocale is accepted and reports
// the locale in force, which stays en-US.
constexpr qint32 kEnUs = 1033;

Variant getLocale(BuiltinState &, Args) { return Variant::fromLong(kEnUs); }

Variant setLocale(BuiltinState &, Args a)
{
    // Only a Null locale is refused; any other value is ignored.
    if (given(a, 0) && a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    return Variant::fromLong(kEnUs);
}

// formatnumber, formatcurrency and formatpercent take from 1 to 5 arguments: the expression, then
// the four options read by styleArgs at indices 1 to 4.
const NamedBuiltin kFormats[] = {
    {"getlocale", {0, 0, getLocale}},
    {"setlocale", {0, 1, setLocale}},
    {"formatnumber", {1, 5, formatNumber}},
    {"formatcurrency", {1, 5, formatCurrency}},
    {"formatpercent", {1, 5, formatPercent}},
    {"formatdatetime", {1, 2, formatDateTime}},
};

} // namespace

std::span<const NamedBuiltin> formatFunctions() { return kFormats; }

} // namespace vbs::builtins
