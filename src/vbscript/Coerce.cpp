#include "vbscript/Coerce.h"

#include "vbscript/HostObject.h"
#include "vbscript/ScriptError.h"
#include "vbscript/coerce/DateSerial.h"
#include "vbscript/coerce/IntegerText.h"
#include "vbscript/coerce/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <cmath>

namespace vbs {

namespace {

// Currency is held as a 64-bit integer count of ten-thousandths: 1.25 is stored as 12500.
constexpr double kCurrencyScale = 10000.0;
// The largest Currency magnitude, the qint64 maximum divided by kCurrencyScale; toCurrency rejects
// any Double beyond it.
constexpr double kCurrencyLimit = 922337203685477.5807;

// Each helper raises and never returns, so a switch case can end in one of these calls without a
// return or break.
[[noreturn]] void typeMismatch() { raiseError(ErrorCode::TypeMismatch); }
[[noreturn]] void overflow() { raiseError(ErrorCode::Overflow); }
[[noreturn]] void nullUse() { raiseError(ErrorCode::InvalidUseOfNull); }

QString integerText(qint64 value)
{
    return IntegerText(value).view().toString();
}

// Text that NumberText::parse rejects raises 13; text it reads to an infinite or NaN value raises
// 6 instead of being passed on.
double textToDouble(const QString &text)
{
    const auto parsed = NumberText::parse(text);
    if (!parsed)
        typeMismatch();
    if (!std::isfinite(parsed->value))
        overflow();
    return parsed->value;
}

// A whole number in [low, high] by banker's rounding, or error 6.
double roundedInRange(double value, double low, double high)
{
    // NaN and infinities skip rounding and then fail the range test, because every comparison with
    // NaN is false. For Integer, 2.5 rounds to 2 and passes, while 32767.5 rounds to 32768 and
    // raises 6.
    const double rounded = std::isfinite(value) ? NumberText::roundHalfEven(value) : value;
    if (!(rounded >= low && rounded <= high))
        overflow();
    return rounded;
}

} // namespace

// --- To text --------------------------------------------------------------

QString formatDouble(double value) { return NumberText::formatReal(value, 15); }

QString formatSingle(float value) { return NumberText::formatReal(double(value), 7); }

QString formatCurrency(qint64 scaled)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing. Example:
    // -12500 gives magnitude 12500, whole part "1", fraction 2500 padded to "2500", trailing zeros
    // chopped to "25", so the text is "-1.25".
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = QString::number(magnitude / 10000);
    // A zero fraction adds no decimal point, so 30000 formats as "3".
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

QString formatDate(double serial) { return DateSerial::toText(serial); }

QString toString(const Variant &value)
{
    switch (value.type()) {
    case VarType::Empty:
        return QString();
    // nullUse never returns, so this case does not fall through into Boolean.
    case VarType::Null:
        nullUse();
    case VarType::Boolean:
        return value.asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Byte:
        return integerText(value.asByte());
    case VarType::Integer:
        return integerText(value.asInteger());
    case VarType::Long:
        return integerText(value.asLong());
    case VarType::Single:
        return formatSingle(value.asSingle());
    case VarType::Double:
        return formatDouble(value.asDouble());
    case VarType::Currency:
        return formatCurrency(value.asCurrencyScaled());
    case VarType::Date:
        return formatDate(value.asDateSerial());
    case VarType::String:
        return value.asString();
    // An object formats as whatever its default member yields, which may raise 91 or 438 in
    // valueOf.
    case VarType::Object:
        return toString(valueOf(value));
    default:
        typeMismatch();
    }
}

QString toConcatString(const Variant &value)
{
    // Null concatenates as empty text, and strings are returned directly without going through the
    // switch in toString.
    if (value.isNull())
        return QString();
    if (value.isString())
        return value.asString();
    return toString(value);
}

// --- To numbers -----------------------------------------------------------

double toDouble(const Variant &value)
{
    switch (value.type()) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        nullUse();
    case VarType::Boolean:
        // True converts to -1, the same value CInt(True) gives.
        return value.asBool() ? -1 : 0;
    case VarType::Byte:
        return value.asByte();
    case VarType::Integer:
        return value.asInteger();
    case VarType::Long:
        return value.asLong();
    case VarType::Single:
        return value.asSingle();
    case VarType::Double:
        return value.asDouble();
    case VarType::Currency:
        // Example: scaled 12500 divides to 1.25.
        return double(value.asCurrencyScaled()) / kCurrencyScale;
    case VarType::Date:
        return value.asDateSerial();
    case VarType::String:
        return textToDouble(value.asString());
    case VarType::Object:
        return toDouble(valueOf(value));
    default:
        typeMismatch();
    }
}

float toSingle(const Variant &value)
{
    const double d = toDouble(value);
    if (std::fabs(d) > double(FLT_MAX))
        overflow();
    return float(d);
}

qint16 toInteger(const Variant &value)
{
    // Integer, Byte and Boolean fit without rounding; every other subtype is read as a Double,
    // then rounded half-even and checked against -32768..32767.
    switch (value.type()) {
    case VarType::Integer:
        return value.asInteger();
    case VarType::Byte:
        return value.asByte();
    case VarType::Boolean:
        return value.asBool() ? -1 : 0;
    default:
        return qint16(roundedInRange(toDouble(value), -32768, 32767));
    }
}

qint32 toLong(const Variant &value)
{
    // As in toInteger, the smaller integer subtypes pass through; other values round via Double
    // into the qint32 range.
    switch (value.type()) {
    case VarType::Long:
        return value.asLong();
    case VarType::Integer:
        return value.asInteger();
    case VarType::Byte:
        return value.asByte();
    case VarType::Boolean:
        return value.asBool() ? -1 : 0;
    default:
        return qint32(roundedInRange(toDouble(value), -2147483648.0, 2147483647.0));
    }
}

quint8 toByte(const Variant &value)
{
    if (value.type() == VarType::Byte)
        return value.asByte();
    if (value.type() == VarType::Boolean) // True's bits: CByte(True) is 255
        return value.asBool() ? 255 : 0;
    return quint8(roundedInRange(toDouble(value), 0, 255));
}

qint64 toCurrency(const Variant &value)
{
    if (value.type() == VarType::Currency)
        return value.asCurrencyScaled();
    // Other subtypes are read as Double and bounded by kCurrencyLimit, where the negated test also
    // rejects NaN; the value is then scaled and rounded half-even, so 1.23456 becomes 12345.6 and
    // rounds to 12346.
    const double d = toDouble(value);
    if (!(std::fabs(d) <= kCurrencyLimit))
        overflow();
    return qint64(NumberText::roundHalfEven(d * kCurrencyScale));
}

Variant toNumeric(const Variant &value)
{
    // Empty becomes Integer 0 and Null is kept so arithmetic can propagate it; only text changes
    // subtype, to Double, so "7" gives Double 7.
    switch (value.type()) {
    case VarType::Empty:
        return Variant::fromInteger(0);
    case VarType::Null:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
        return value;
    case VarType::String:
        return Variant(textToDouble(value.asString()));
    case VarType::Object:
        return toNumeric(valueOf(value));
    default:
        typeMismatch();
    }
}

std::optional<double> numericValue(const Variant &value)
{
    switch (value.type()) {
    case VarType::Null:
    case VarType::Date:
    case VarType::Array:
    case VarType::Error:
        return std::nullopt;
    case VarType::String: {
        const auto parsed = NumberText::parse(value.asString());
        if (!parsed)
            return std::nullopt;
        return parsed->value;
    }
    case VarType::Object:
        // Nothing, or an object without a default member, raises inside valueOf; that error is
        // caught here and means not numeric.
        try {
            return numericValue(valueOf(value));
        } catch (const ScriptError &) {
            return std::nullopt;
        }
    default:
        return toDouble(value);
    }
}

std::optional<double> parseNumber(QStringView text)
{
    const auto parsed = NumberText::parse(text);
    if (!parsed)
        return std::nullopt;
    return parsed->value;
}

// --- To Boolean -----------------------------------------------------------

std::optional<bool> parseBoolWord(QStringView text)
{
    // Surrounding spaces and letter case are ignored, so " TRUE " gives true.
    const QString word = text.trimmed().toString().toLower();
    if (word == u"true" || word == u"#true#")
        return true;
    if (word == u"false" || word == u"#false#")
        return false;
    return std::nullopt;
}

bool toBool(const Variant &value)
{
    switch (value.type()) {
    case VarType::Null:
        nullUse();
    case VarType::Boolean:
        return value.asBool();
    case VarType::Currency:
        return value.asCurrencyScaled() != 0;
    case VarType::String: {
        // Boolean words are tried before numbers, so "False" gives false and "0" reads numerically
        // as false; text that is neither raises 13.
        if (const auto word = parseBoolWord(value.asString()))
            return *word;
        const auto parsed = NumberText::parse(value.asString());
        if (!parsed)
            typeMismatch();
        return parsed->value != 0;
    }
    case VarType::Object:
        return toBool(valueOf(value));
    // Empty and the remaining numeric subtypes are True when their Double is nonzero; Empty gives
    // 0, so it is False.
    default:
        return toDouble(value) != 0;
    }
}

bool toCondition(const Variant &value)
{
    // Null is False here, where toBool would raise 94; every other value follows toBool.
    if (value.isNull())
        return false;
    return toBool(value);
}

// --- Dates ----------------------------------------------------------------

double toDate(const Variant &value)
{
    double serial = 0;
    switch (value.type()) {
    case VarType::Null:
        nullUse();
    case VarType::Date:
        return value.asDateSerial();
    case VarType::String: {
        // Text that is no date but a number is a day serial: CDate("1") is
        // 12/31/1899 (IsDate("1") stays False).
        auto parsed = parseDate(value.asString());
        if (!parsed)
            parsed = parseNumber(value.asString());
        if (!parsed)
            typeMismatch();
        serial = *parsed;
        break;
    }
    case VarType::Object:
        return toDate(valueOf(value));
    default:
        serial = toDouble(value);
    }
    // The range check covers both parsed text and converted numbers, while a value already of Date
    // subtype returns earlier without it.
    if (!DateSerial::inRange(serial))
        overflow();
    return serial;
}

std::optional<double> parseDate(QStringView text)
{
    if (const auto date = DateSerial::parse(text))
        return date;
    // A plain number is no date here (IsDate("4") is False); toDate reads it
    // as a day serial itself.
    return std::nullopt;
}

// --- Rounding and comparing -----------------------------------------------

double roundHalfEven(double value) { return NumberText::roundHalfEven(value); }

int compareText(QStringView a, QStringView b, bool textCompare)
{
    // QStringView::compare may return any negative or positive value, so the result is clamped to
    // -1, 0 or 1.
    const int c = textCompare ? a.compare(b, Qt::CaseInsensitive) : a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// --- Objects ----------------------------------------------------------------

Variant valueOf(const Variant &value)
{
    Variant current = value;
    // A default member may itself return an object with a default member.
    for (int depth = 0; current.isObject(); ++depth) {
        const ObjectRef &object = current.asObject();
        if (!object)
            raiseError(ErrorCode::ObjectNotSet);
        if (depth > 16 || !object->hasMember(QString()))
            raiseError(ErrorCode::NoSuchMember);
        current = object->invoke(QString(), HostObject::Access::Get, Args());
    }
    return current;
}

} // namespace vbs
