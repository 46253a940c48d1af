// Abs, Sgn, Int, Fix, Round, Sqr, Log, Exp, trigonometry, Rnd, RGB; Randomize.
#include "vbscript/builtins/BuiltinArgs.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

namespace vbs {

namespace builtins {

namespace {

// Applies a whole-number rounding to a value, keeping its numeric subtype.
template <typename Round>
Variant roundKeepingType(const Variant &argument, Round round)
{
    if (argument.isNull())
        return Variant::null();
    // Strings and other values become their numeric subtype here, so the switch sees only numeric
    // types.
    const Variant v = toNumeric(argument);
    switch (v.type()) {
    case VarType::Boolean:
        // Int(True) and Fix(True) are -1, returned as an Integer rather than a Boolean.
        return Variant::fromInteger(v.asBool() ? -1 : 0);
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        // Whole-number types are already rounded and come back unchanged.
        return v;
    case VarType::Single:
        return Variant::fromSingle(float(round(double(v.asSingle()))));
    case VarType::Currency: {
        // Currency is held scaled by 10000. For example, 12.3456 is 123456, which divides to
        // 12.3456, floors to 12 and rescales to 120000.
        const double units = round(double(v.asCurrencyScaled()) / 10000.0);
        return Variant::fromCurrency(qint64(units) * 10000);
    }
    case VarType::Date:
        // The result stays a Date; flooring or truncating the serial drops the time of day.
        return Variant::fromDate(round(v.asDateSerial()));
    default:
        return Variant(round(toDouble(v)));
    }
}

// Int floors and Fix truncates, so Int(-2.5) is -3 and Fix(-2.5) is -2.
Variant intFn(BuiltinState &, Args a) { return roundKeepingType(a[0], [](double d) { return std::floor(d); }); }
Variant fixFn(BuiltinState &, Args a) { return roundKeepingType(a[0], [](double d) { return std::trunc(d); }); }

Variant absFn(BuiltinState &, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const Variant v = toNumeric(a[0]);
    switch (v.type()) {
    case VarType::Boolean:
        return Variant::fromInteger(v.asBool() ? 1 : 0);
    case VarType::Byte:
        return v;
    case VarType::Integer:
        // -32768 has no Integer absolute value, so the result widens to a Long; the Long minimum
        // likewise widens to a Double.
        if (v.asInteger() == -32768)
            return Variant::fromLong(32768);
        return Variant::fromInteger(qint16(std::abs(v.asInteger())));
    case VarType::Long:
        if (v.asLong() == std::numeric_limits<qint32>::min())
            return Variant(2147483648.0);
        return Variant::fromLong(std::abs(v.asLong()));
    case VarType::Single:
        return Variant::fromSingle(std::fabs(v.asSingle()));
    case VarType::Currency:
        return Variant::fromCurrency(std::llabs(v.asCurrencyScaled()));
    case VarType::Date:
        return Variant::fromDate(std::fabs(v.asDateSerial()));
    default:
        return Variant(std::fabs(toDouble(v)));
    }
}

Variant sgn(BuiltinState &, Args a)
{
    const double d = toDouble(a[0]);
    return Variant::fromInteger(d > 0 ? 1 : d < 0 ? -1 : 0);
}

Variant round(BuiltinState &, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    if (a[0].type() == VarType::Boolean) // Round(True) is True
        return a[0];
    const qint32 places = given(a, 1) ? longArg(a[1]) : 0;
    // Negative places raise invalidArgument. Zero places rounds half to even to a whole number and
    // keeps the subtype.
    if (places < 0)
        invalidArgument();
    if (places == 0)
        return roundKeepingType(a[0], [](double d) { return roundHalfEven(d); });
    const Variant v = toNumeric(a[0]);
    if (v.type() == VarType::Integer || v.type() == VarType::Long || v.type() == VarType::Byte)
        return v;
    const double value = toDouble(v);
    // Past 15 places the value is returned as a Double, even for a Single input.
    if (places > 15)
        return Variant(value);
    const double scale = std::pow(10.0, places);
    // Round the scaled value at 15 digits first so 2.675 * 100 reads 267.5.
    const double scaled = QString::number(value * scale, 'g', 15).toDouble();
    const double rounded = roundHalfEven(scaled) / scale;
    if (v.type() == VarType::Single)
        return Variant::fromSingle(float(rounded));
    return Variant(rounded);
}

double checkedResult(double value)
{
    // Both infinity and NaN raise Overflow; Exp(710), for example, is infinite.
    if (!std::isfinite(value))
        raiseError(ErrorCode::Overflow);
    return value;
}

Variant sqr(BuiltinState &, Args a)
{
    const double d = toDouble(a[0]);
    if (d < 0)
        invalidArgument();
    return Variant(std::sqrt(d));
}

Variant logFn(BuiltinState &, Args a)
{
    const double d = toDouble(a[0]);
    if (d <= 0)
        invalidArgument();
    return Variant(std::log(d));
}

Variant expFn(BuiltinState &, Args a) { return Variant(checkedResult(std::exp(toDouble(a[0])))); }
Variant atn(BuiltinState &, Args a) { return Variant(std::atan(toDouble(a[0]))); }
Variant sinFn(BuiltinState &, Args a) { return Variant(std::sin(toDouble(a[0]))); }
Variant cosFn(BuiltinState &, Args a) { return Variant(std::cos(toDouble(a[0]))); }
Variant tanFn(BuiltinState &, Args a) { return Variant(checkedResult(std::tan(toDouble(a[0])))); }

void advance(BuiltinState &state)
{
    // The mask keeps the low 24 bits, so the state stays below 16777216.
    state.rndSeed = (state.rndSeed * 1140671485u + 12820163u) & 0xFFFFFFu;
}

// The VB generator: a 24-bit linear congruence whose state is the last
// number. A negative argument restarts it from the argument's bits, 0
// returns the state as it is (before any call, the seed's 0.01953125).
Variant rnd(BuiltinState &state, Args a)
{
    // An omitted argument acts as 1 and returns the next number.
    const float n = given(a, 0) ? toSingle(a[0]) : 1.0f;
    if (n < 0) {
        quint32 bits = 0;
        std::memcpy(&bits, &n, sizeof bits);
        // The float's bits are folded into 24 bits. For -1.0f, 0xBF800000 plus 0xBF, masked, gives
        // 0x8000BF; the state then advances once because n is nonzero.
        state.rndSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
    }
    if (n != 0)
        advance(state);
    // Dividing by 2^24 puts the result in [0, 1).
    return Variant::fromSingle(float(state.rndSeed) / 16777216.0f);
}

// Randomize is a statement: used as a value (x = Randomize(0)) it is 13,
// with or without Option Explicit.
Variant randomizeAsValue(BuiltinState &, Args) { raiseError(ErrorCode::TypeMismatch); }

Variant rgb(BuiltinState &, Args a)
{
    qint32 parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = longArg(a[i]);
        if (parts[i] < 0)
            invalidArgument();
        // Negative parts raise invalidArgument and parts above 255 are clamped to 255. Red is the
        // low byte, so RGB(0, 0, 255) is 16711680.
        parts[i] = std::min(parts[i], 255);
    }
    return Variant::fromLong(parts[0] + parts[1] * 256 + parts[2] * 65536);
}

const NamedBuiltin kMaths[] = {
    {"abs", {1, 1, absFn}}, {"sgn", {1, 1, sgn}},   {"int", {1, 1, intFn}},
    {"fix", {1, 1, fixFn}}, {"round", {1, 2, round}}, {"sqr", {1, 1, sqr}},
    {"log", {1, 1, logFn}}, {"exp", {1, 1, expFn}}, {"atn", {1, 1, atn}},
    {"sin", {1, 1, sinFn}}, {"cos", {1, 1, cosFn}}, {"tan", {1, 1, tanFn}},
    {"rnd", {0, 1, rnd}},   {"randomize", {0, -1, randomizeAsValue}},   {"rgb", {3, 3, rgb}},
};

} // namespace

std::span<const NamedBuiltin> mathFunctions() { return kMaths; }

} // namespace builtins

void randomize(BuiltinState &state, const Variant *seed)
{
    double value = 0;
    // With no usable seed, the seconds since midnight are used instead; noon gives 43200.0.
    if (seed && !isMissing(*seed)) {
        value = toDouble(*seed);
    } else {
        const QTime now = QTime::currentTime();
        value = now.msecsSinceStartOfDay() / 1000.0;
    }
    // As VB does: fold the high word of the Double into the middle 16 bits.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const quint32 high = quint32(bits >> 32);
    // The two halves of the Double's high 32 bits are XORed and shifted into bits 8 to 23. For
    // 1.0, the high word is 0x3FF00000, so mixed is 0x3FF000.
    const quint32 mixed = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
    // Bits 0 to 7 and 24 to 31 of the old state survive, so the same seed can give different
    // sequences depending on the state beforehand.
    state.rndSeed = (state.rndSeed & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
}

} // namespace vbs
