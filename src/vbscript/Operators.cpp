/*
 * Implements the language's arithmetic, concatenation, logical and comparison operators on
 * Variants. Several public operators first try a fast path on the raw types (an Integer/Long pair,
 * or a Double with a whole number). After that, plain replaces an object by its default value, a
 * Null side usually yields Null, and the operands become a Number (for + - *) or an IntOperand
 * (for \, Mod and the logical operators). resultKind picks the result type, arithmetic computes in
 * 64-bit integers, scaled long double or double, and makeInteger, makeCurrency and makeDouble
 * narrow the result or raise Overflow. compare returns -1, 0 or 1 under the text/number rules, and
 * compareOp and apply dispatch on BinaryOp.
 */
#include "vbscript/Operators.h"

#include "vbscript/Coerce.h"
#include "vbscript/Limits.h"
#include "vbscript/ScriptError.h"
#include "vbscript/coerce/IntegerText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vbs::Ops {

namespace {

// Numeric kinds in promotion order; Boolean and Empty act as Integer.
enum class Kind { Byte, Integer, Long, Single, Double, Currency, Date };

// An operand of + - * after conversion. Byte, Integer, Long and Currency keep their value in i
// (Currency 1.5 is 15000), while Single, Double and Date keep theirs in d. Boolean and Empty
// sources arrive as Integer -1 or 0.
struct Number {
    Kind kind = Kind::Integer;
    qint64 i = 0;    // Byte, Integer, Long; Currency scaled by 10,000
    double d = 0;    // Single, Double, Date
    bool isBoolean = false;
};

// Returns v itself unless it is an object. For an object, Coerce::valueOf's default value is
// stored in the caller's holder and a reference to that is returned. The holder must outlive the
// reference, which is why each caller declares ha/hb in its own frame before calling.
const Variant &plain(const Variant &v, Variant &holder)
{
    if (!v.isObject())
        return v;
    holder = Coerce::valueOf(v);
    return holder;
}

Number toNumber(const Variant &v)
{
    Number n;
    switch (v.type()) {
    case VarType::Empty: n.kind = Kind::Integer; return n;
    case VarType::Boolean: n.kind = Kind::Integer; n.i = v.asBool() ? -1 : 0; n.isBoolean = true; return n;
    case VarType::Byte: n.kind = Kind::Byte; n.i = v.asByte(); return n;
    case VarType::Integer: n.kind = Kind::Integer; n.i = v.asInteger(); return n;
    case VarType::Long: n.kind = Kind::Long; n.i = v.asLong(); return n;
    case VarType::Single: n.kind = Kind::Single; n.d = v.asSingle(); return n;
    case VarType::Double: n.kind = Kind::Double; n.d = v.asDouble(); return n;
    case VarType::Currency: n.kind = Kind::Currency; n.i = v.asCurrencyScaled(); return n;
    case VarType::Date: n.kind = Kind::Date; n.d = v.asDateSerial(); return n;
    case VarType::String: n.kind = Kind::Double; n.d = Coerce::toDouble(v); return n;
    case VarType::Null: raiseError(ErrorCode::InvalidUseOfNull);
    default: raiseError(ErrorCode::TypeMismatch);
    }
}

// Currency is unscaled here, so a scaled 12345 becomes 1.2345. Integer kinds convert exactly.
double asDouble(const Number &n)
{
    switch (n.kind) {
    case Kind::Byte:
    case Kind::Integer:
    case Kind::Long: return double(n.i);
    case Kind::Currency: return double(n.i) / 10000.0;
    default: return n.d;
    }
}

bool isInteger(Kind k) { return k == Kind::Byte || k == Kind::Integer || k == Kind::Long; }

// An infinite or NaN result is reported as Overflow instead of being stored, for example 1e308 *
// 10.
Variant makeDouble(double d)
{
    if (!std::isfinite(d))
        raiseError(ErrorCode::Overflow);
    return Variant(d);
}

// The smallest of Byte/Integer/Long/Double, starting at `kind`, that holds v.
Variant makeInteger(Kind kind, qint64 v)
{
    // A Byte result outside 0..255 moves on to Integer. For example, Byte 200 + Byte 100 = 300
    // gives Integer 300.
    if (kind == Kind::Byte) {
        if (v >= 0 && v <= 255)
            return Variant::fromByte(quint8(v));
        kind = Kind::Integer;
    }
    if (kind == Kind::Integer) {
        if (v >= -32768 && v <= 32767)
            return Variant::fromInteger(qint16(v));
    }
    // Reached by an Integer that does not fit and by any Long. For example, 32767 + 1 becomes Long
    // 32768, and 2147483647 + 1 falls through to Double 2147483648.
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Variant::fromLong(qint32(v));
    return Variant(double(v));
}

// scaled is in units of 1/10,000 and must lie inside the qint64 range. The negated test also
// rejects NaN. The value is rounded to the nearest whole unit before it is stored.
Variant makeCurrency(long double scaled)
{
    if (!(scaled >= -9.2233720368547758e18L && scaled <= 9.2233720368547758e18L))
        raiseError(ErrorCode::Overflow);
    return Variant::fromCurrency(qint64(std::llround(double(scaled))));
}

enum class Arith { Add, Subtract, Multiply };

// Date with + or - stays Date, so Date + 1 is the next day. Date * x and Date - Date give Double,
// the latter being a count of days. Currency with Single or Double gives Double, and with anything
// else gives Currency. Single with Long gives Double. Otherwise the later kind in enum order wins:
// Byte + Integer is Integer, and Integer + Single is Single.
Kind resultKind(const Number &a, const Number &b, Arith op)
{
    if (a.kind == Kind::Date || b.kind == Kind::Date) {
        if (op == Arith::Multiply)
            return Kind::Double;
        if (op == Arith::Subtract && a.kind == Kind::Date && b.kind == Kind::Date)
            return Kind::Double;
        return Kind::Date;
    }
    if (a.kind == Kind::Currency || b.kind == Kind::Currency) {
        const Kind other = a.kind == Kind::Currency ? b.kind : a.kind;
        return (other == Kind::Single || other == Kind::Double) ? Kind::Double : Kind::Currency;
    }
    if ((a.kind == Kind::Single && b.kind == Kind::Long) || (a.kind == Kind::Long && b.kind == Kind::Single))
        return Kind::Double;
    return std::max(a.kind, b.kind);
}

Variant arithmetic(Arith op, const Number &a, const Number &b)
{
    // A Currency result has only integer or Currency operands here, because resultKind turns
    // Single/Double partners into Double and Date into Date or Double.
    const Kind kind = resultKind(a, b, op);
    if (isInteger(kind)) {
        qint64 r = 0;
        switch (op) {
        case Arith::Add: r = a.i + b.i; break;
        case Arith::Subtract: r = a.i - b.i; break;
        case Arith::Multiply: r = a.i * b.i; break; // |a|,|b| < 2^31: no 64-bit overflow
        }
        return makeInteger(kind, r);
    }
    if (kind == Kind::Currency) {
        // Currency operands are already scaled, so an integer operand is scaled to match. For
        // example, Currency 1.5 + Integer 2 is 15000 + 20000 = 35000, which is 3.5.
        const long double x = isInteger(a.kind) ? (long double)(a.i) * 10000 : (long double)(a.i);
        const long double y = isInteger(b.kind) ? (long double)(b.i) * 10000 : (long double)(b.i);
        switch (op) {
        case Arith::Add: return makeCurrency(x + y);
        case Arith::Subtract: return makeCurrency(x - y);
        // A product of two scaled values carries the factor 10,000 twice, and one division
        // restores it. For example, 1.5 * 2.0 is 15000 * 20000 / 10000 = 30000, which is 3.
        case Arith::Multiply: return makeCurrency(x * y / 10000);
        }
    }
    // Single, Double and Date are computed in double.
    const double x = asDouble(a);
    const double y = asDouble(b);
    double r = 0;
    switch (op) {
    case Arith::Add: r = x + y; break;
    case Arith::Subtract: r = x - y; break;
    case Arith::Multiply: r = x * y; break;
    }
    // A Single result is kept only while it fits in a float. Otherwise it widens to Double, or
    // raises Overflow when infinite. For example, Single 3e38 * 10 gives Double 3e39.
    if (kind == Kind::Single) {
        if (std::isfinite(r) && std::fabs(r) <= std::numeric_limits<float>::max())
            return Variant::fromSingle(float(r));
        return makeDouble(r);
    }
    // A Date accepts any finite serial; only infinity or NaN is an error.
    if (kind == Kind::Date) {
        if (!std::isfinite(r))
            raiseError(ErrorCode::Overflow);
        return Variant::fromDate(r);
    }
    return makeDouble(r);
}

// Fast path for the common Integer/Long pairs.
bool bothSmallIntegers(const Variant &a, const Variant &b)
{
    const VarType ta = a.type();
    const VarType tb = b.type();
    return (ta == VarType::Integer || ta == VarType::Long) && (tb == VarType::Integer || tb == VarType::Long);
}

qint64 intValue(const Variant &v)
{
    return v.type() == VarType::Integer ? v.asInteger() : v.asLong();
}

Kind intKind(const Variant &a, const Variant &b)
{
    // Long if either side is Long, otherwise Integer; makeInteger still promotes past that kind.
    return (a.type() == VarType::Long || b.type() == VarType::Long) ? Kind::Long : Kind::Integer;
}

// Fast path for a Double with a Double or a whole number (a running total
// that has outgrown Long): the result is a Double, as arithmetic() gives.
bool doubleOperands(const Variant &a, const Variant &b, double &x, double &y)
{
    const auto value = [](const Variant &v, double &d) {
        switch (v.type()) {
        case VarType::Double: d = v.asDouble(); return true;
        case VarType::Long: d = v.asLong(); return true;
        case VarType::Integer: d = v.asInteger(); return true;
        case VarType::Byte: d = v.asByte(); return true;
        default: return false;
        }
    };
    // At least one side must be a Double, because two whole numbers take the integer fast path. A
    // String, Boolean, Single, Currency or Date on either side falls back to the general path.
    if (a.type() != VarType::Double && b.type() != VarType::Double)
        return false;
    return value(a, x) && value(b, y);
}

// Operand of \, Mod and the logical operators: rounded to a 64-bit integer.
struct IntOperand {
    qint64 value = 0;
    Kind kind = Kind::Integer; // Byte, Integer or Long
    // Set only for a Boolean source. When both sides have it, the logical operators return a
    // Boolean instead of a number.
    bool isBoolean = false;
};

// Empty is Integer 0, and Boolean is Integer -1 or 0. Byte, Integer and Long keep their kind.
IntOperand toIntOperand(const Variant &v)
{
    IntOperand r;
    switch (v.type()) {
    case VarType::Empty: return r;
    case VarType::Boolean: r.value = v.asBool() ? -1 : 0; r.isBoolean = true; return r;
    case VarType::Byte: r.value = v.asByte(); r.kind = Kind::Byte; return r;
    case VarType::Integer: r.value = v.asInteger(); return r;
    case VarType::Long: r.value = v.asLong(); r.kind = Kind::Long; return r;
    // Single, Double, Currency, Date and String go through toNumber and Coerce::roundHalfEven. The
    // rounded value must fit a 32-bit Long or Overflow is raised. The result always has kind Long.
    default: {
        const Number n = toNumber(v);
        const double d = Coerce::roundHalfEven(asDouble(n));
        if (!(d >= -2147483648.0 && d <= 2147483647.0))
            raiseError(ErrorCode::Overflow);
        r.value = qint64(d);
        r.kind = Kind::Long;
        return r;
    }
    }
}

Kind integerResultKind(const IntOperand &a, const IntOperand &b)
{
    if (a.kind == Kind::Byte && b.kind == Kind::Byte)
        return Kind::Byte;
    return std::max(a.kind == Kind::Byte ? Kind::Integer : a.kind, b.kind == Kind::Byte ? Kind::Integer : b.kind);
}

Variant integerResult(Kind kind, qint64 v)
{
    return makeInteger(kind, v);
}

} // namespace

// The order of checks matters. The fast paths come first, then Null wins, then two Strings
// concatenate ("1" + "2" = "12"). Empty returns the other side unchanged, so Empty + "a" = "a" and
// Empty + Empty = Integer 0. A String with a number goes numeric: "1" + 2 is Double 3.
Variant add(const Variant &a0, const Variant &b0)
{
    if (bothSmallIntegers(a0, b0))
        return makeInteger(intKind(a0, b0), intValue(a0) + intValue(b0));
    if (double x, y; doubleOperands(a0, b0, x, y))
        return makeDouble(x + y);
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    if (a.isString() && b.isString())
        return concat(a, b);
    if (a.isEmpty())
        return b.isEmpty() ? Variant::fromInteger(0) : b;
    if (b.isEmpty())
        return a;
    return arithmetic(Arith::Add, toNumber(a), toNumber(b));
}

// Unlike add, two Strings are not concatenated and Empty gets no shortcut. "5" - "2" converts both
// sides to Double and gives 3.
Variant subtract(const Variant &a0, const Variant &b0)
{
    if (bothSmallIntegers(a0, b0))
        return makeInteger(intKind(a0, b0), intValue(a0) - intValue(b0));
    if (double x, y; doubleOperands(a0, b0, x, y))
        return makeDouble(x - y);
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    return arithmetic(Arith::Subtract, toNumber(a), toNumber(b));
}

// There is no Double fast path here. Long * Long fits in qint64 and then moves to Double past the
// Long range: 65536 * 65536 gives Double 4294967296.
Variant multiply(const Variant &a0, const Variant &b0)
{
    if (bothSmallIntegers(a0, b0))
        return makeInteger(intKind(a0, b0), intValue(a0) * intValue(b0));
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    return arithmetic(Arith::Multiply, toNumber(a), toNumber(b));
}

// Always returns Double, even for whole numbers: 6 / 3 is Double 2.
Variant divide(const Variant &a0, const Variant &b0)
{
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    const double x = asDouble(toNumber(a));
    const double y = asDouble(toNumber(b));
    // 0 / 0 raises Overflow, while any other x / 0 raises DivisionByZero.
    if (y == 0)
        raiseError(x == 0 ? ErrorCode::Overflow : ErrorCode::DivisionByZero);
    return makeDouble(x / y);
}

Variant intDivide(const Variant &a0, const Variant &b0)
{
    if (bothSmallIntegers(a0, b0) && intValue(b0) != 0) {
        // 32-bit division: much cheaper than 64-bit on common processors.
        const qint32 x = qint32(intValue(a0));
        const qint32 y = qint32(intValue(b0));
        return makeInteger(intKind(a0, b0), y == -1 ? -qint64(x) : qint64(x / y));
    }
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    const IntOperand x = toIntOperand(a);
    const IntOperand y = toIntOperand(b);
    if (y.value == 0)
        raiseError(ErrorCode::DivisionByZero);
    // Both values fit in 32 bits after toIntOperand, so the 64-bit quotient cannot overflow.
    return integerResult(integerResultKind(x, y), x.value / y.value);
}

Variant modulo(const Variant &a0, const Variant &b0)
{
    if (bothSmallIntegers(a0, b0) && intValue(b0) != 0) {
        const qint32 x = qint32(intValue(a0));
        const qint32 y = qint32(intValue(b0));
        // A divisor of -1 always leaves remainder 0 and avoids the same overflow. The remainder
        // takes the dividend's sign: -7 Mod 2 = -1.
        return makeInteger(intKind(a0, b0), y == -1 ? 0 : x % y);
    }
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    const IntOperand x = toIntOperand(a);
    const IntOperand y = toIntOperand(b);
    if (y.value == 0)
        raiseError(ErrorCode::DivisionByZero);
    // Both operands have already been rounded to whole numbers by toIntOperand, so fractional
    // inputs are rounded before the remainder is taken.
    return integerResult(integerResultKind(x, y), x.value % y.value);
}

// Always returns Double. A NaN result, such as (-8) ^ (1/3), or zero raised to a negative power
// raises InvalidCall. A result that overflows to infinity raises Overflow through makeDouble.
Variant power(const Variant &a0, const Variant &b0)
{
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    if (a.isNull() || b.isNull())
        return Variant::null();
    const double x = asDouble(toNumber(a));
    const double y = asDouble(toNumber(b));
    const double r = std::pow(x, y);
    if (std::isnan(r) || (x == 0 && y < 0))
        raiseError(ErrorCode::InvalidCall);
    return makeDouble(r);
}

Variant negate(const Variant &a0)
{
    Variant ha;
    const Variant &a = plain(a0, ha);
    // Most types keep their type. -True is Integer 1, and a Byte becomes Integer because Byte has
    // no negatives (-200). Integer -32768 becomes Long 32768, and the smallest Long becomes
    // Double. A String is converted through toNumber to Double, so -"3" is -3. Null stays Null.
    switch (a.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Empty: return Variant::fromInteger(0);
    case VarType::Boolean: return Variant::fromInteger(a.asBool() ? 1 : 0);
    case VarType::Byte: return Variant::fromInteger(qint16(-int(a.asByte())));
    case VarType::Integer: return makeInteger(Kind::Integer, -qint64(a.asInteger()));
    case VarType::Long: return makeInteger(Kind::Long, -qint64(a.asLong()));
    case VarType::Single: return Variant::fromSingle(-a.asSingle());
    case VarType::Double: return Variant(-a.asDouble());
    case VarType::Currency: return Variant::fromCurrency(-a.asCurrencyScaled());
    case VarType::Date: return Variant::fromDate(-a.asDateSerial());
    default: return Variant(-asDouble(toNumber(a)));
    }
}

namespace {

// One side of `&` as text, without making a string where the side already is
// one or is a whole number.
QStringView concatOperand(const Variant &v, QString &holder, IntegerText &digits)
{
    // A String operand is viewed in place with no copy.
    if (v.isString())
        return v.asString();
    // When IntegerText accepts v, the digits live in the caller's digits object, so the view is
    // valid only while that object lives.
    if (digits.setFrom(v))
        return digits.view();
    // Any other operand, a single Null side included, is converted by Coerce::toConcatString into
    // the caller's holder.
    holder = Coerce::toConcatString(v);
    return holder;
}

// The two texts in one new string: allocated once at its final size and
// filled by copying, which costs a fraction of reserving and appending.
QString joinedText(QStringView left, QStringView right)
{
    // Qt::Uninitialized leaves the buffer unset. The two copies below write all left.size() +
    // right.size() units.
    QString result(left.size() + right.size(), Qt::Uninitialized);
    if (result.isEmpty())
        return result;
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    out = std::copy_n(left.utf16(), left.size(), out);
    std::copy_n(right.utf16(), right.size(), out);
    return result;
}

} // namespace

Variant concat(const Variant &a, const Variant &b)
{
    // Only Null & Null is Null; a single Null side is converted to text like any other operand.
    if (a.isNull() && b.isNull())
        return Variant::null();
    QString leftHolder, rightHolder;
    IntegerText leftDigits, rightDigits;
    const QStringView left = concatOperand(a, leftHolder, leftDigits);
    const QStringView right = concatOperand(b, rightHolder, rightDigits);
    // The length is summed in qint64 so that two large sizes cannot overflow int before the check.
    // The check happens before anything is allocated.
    if (qint64(left.size()) + right.size() > kMaxStringLength)
        raiseError(ErrorCode::OutOfMemory);
    // When one side adds nothing and the other is already a String, that Variant is returned
    // unchanged and no new string is made. For example, s & "" returns s.
    if (right.isEmpty() && a.isString())
        return a;
    if (left.isEmpty() && b.isString())
        return b;
    return Variant(joinedText(left, right));
}

// ---- logical ---------------------------------------------------------------

namespace {

enum class Logic { And, Or, Xor, Eqv, Imp };

// The operators work bitwise on 64-bit values. Since True is -1 (all bits set), the same code
// gives the Boolean results. Imp is (Not x) Or y, and Eqv is Not (x Xor y), so 5 Eqv 3 = ~6 = -7.
qint64 logicValue(Logic op, qint64 x, qint64 y)
{
    switch (op) {
    case Logic::And: return x & y;
    case Logic::Or: return x | y;
    case Logic::Xor: return x ^ y;
    case Logic::Eqv: return ~(x ^ y);
    case Logic::Imp: return ~x | y;
    }
    return 0;
}

// A Boolean result only when both sides are Boolean. Otherwise the value is cut to the result
// kind. And, Or and Xor stay in range, but Eqv and Imp set high bits that the cut drops: Byte 5
// Eqv Byte 3 keeps the low 8 bits of -7, which is 249.
Variant logicResult(const IntOperand &x, const IntOperand &y, qint64 v)
{
    if (x.isBoolean && y.isBoolean)
        return Variant(v != 0);
    const Kind kind = integerResultKind(x, y);
    if (kind == Kind::Byte)
        return Variant::fromByte(quint8(v & 0xFF));
    if (kind == Kind::Integer)
        return Variant::fromInteger(qint16(v));
    return Variant::fromLong(qint32(v));
}

// The result when one side is Null: a value that decides the result on its
// own (False for And, True for Or, ...) wins, anything else gives Null.
Variant logicWithNull(Logic op, const Variant &a, const Variant &b)
{
    // A Null on either side: other is the non-Null side. Null with Null is Null.
    const bool aNull = a.isNull();
    const Variant &other = aNull ? b : a;
    if (other.isNull())
        return Variant::null();
    const IntOperand o = toIntOperand(other);
    switch (op) {
    case Logic::And:
        // False or 0 And Null returns that operand as it is; anything else gives Null.
        return o.value == 0 ? other : Variant::null();
    case Logic::Or:
        // Only an all-bits value (True or -1) decides Or against Null.
        return o.value == -1 ? other : Variant::null();
    case Logic::Imp:
        // Null Imp x is True only when x is all bits set.
        if (aNull)
            return o.value == -1 ? other : Variant::null();
        // 0 or False Imp Null is True: Boolean True when the left side was Boolean, Integer -1
        // otherwise. Xor and Eqv with Null are always Null.
        if (o.value == 0)
            return o.isBoolean ? Variant(true) : Variant::fromInteger(-1);
        return Variant::null();
    default:
        return Variant::null();
    }
}

Variant logic(Logic op, const Variant &a0, const Variant &b0)
{
    // Two raw Booleans skip plain and toIntOperand entirely.
    if (a0.type() == VarType::Boolean && b0.type() == VarType::Boolean) {
        const qint64 v = logicValue(op, a0.asBool() ? -1 : 0, b0.asBool() ? -1 : 0);
        return Variant(v != 0);
    }
    Variant ha, hb;
    const Variant &a = plain(a0, ha);
    const Variant &b = plain(b0, hb);
    // Checked after plain, so an object whose default value is Null counts as Null.
    if (a.isNull() || b.isNull())
        return logicWithNull(op, a, b);
    const IntOperand x = toIntOperand(a);
    const IntOperand y = toIntOperand(b);
    return logicResult(x, y, logicValue(op, x.value, y.value));
}

} // namespace

Variant logicalNot(const Variant &a0)
{
    Variant ha;
    const Variant &a = plain(a0, ha);
    // Empty gives Integer -1. A Byte stays Byte (Not Byte 0 is 255), and an Integer stays Integer.
    switch (a.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Boolean: return Variant(!a.asBool());
    case VarType::Empty: return Variant::fromInteger(-1);
    case VarType::Byte: return Variant::fromByte(quint8(~a.asByte()));
    case VarType::Integer: return Variant::fromInteger(qint16(~a.asInteger()));
    case VarType::String: // "True" and "#FALSE#" are Booleans first; "1" a number
        if (const auto word = Coerce::parseBoolWord(a.asString()))
            return Variant(!*word);
        [[fallthrough]];
    // Long, numeric types and non-Boolean text become a Long. toIntOperand keeps the value within
    // 32 bits, so its complement fits in qint32 too.
    default: return Variant::fromLong(qint32(~toIntOperand(a).value));
    }
}

Variant logicalAnd(const Variant &a, const Variant &b) { return logic(Logic::And, a, b); }
Variant logicalOr(const Variant &a, const Variant &b) { return logic(Logic::Or, a, b); }
Variant logicalXor(const Variant &a, const Variant &b) { return logic(Logic::Xor, a, b); }
Variant logicalEqv(const Variant &a, const Variant &b) { return logic(Logic::Eqv, a, b); }
Variant logicalImp(const Variant &a, const Variant &b) { return logic(Logic::Imp, a, b); }

bool sameObject(const Variant &a, const Variant &b)
{
    // Both sides must be objects. The pointers are compared, so the result is true only for the
    // same instance; two null references compare equal.
    if (!a.isObject() || !b.isObject())
        raiseError(ErrorCode::ObjectRequired);
    return a.asObject() == b.asObject();
}

// ---- comparison ------------------------------------------------------------

namespace {

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The numeric value of a non-text operand used in a comparison, with Currency unscaled. Arrays and
// anything else that is not numeric raise TypeMismatch.
double comparableNumber(const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return v.asBool() ? -1 : 0;
    case VarType::Byte: return v.asByte();
    case VarType::Integer: return v.asInteger();
    case VarType::Long: return v.asLong();
    case VarType::Single: return v.asSingle();
    case VarType::Double: return v.asDouble();
    case VarType::Currency: return double(v.asCurrencyScaled()) / 10000.0;
    case VarType::Date: return v.asDateSerial();
    default: raiseError(ErrorCode::TypeMismatch);
    }
}

// Compares UTF-16 code units case-sensitively. "a" (97) sorts after "B" (66), and "10" sorts
// before "9".
int compareStrings(const QString &a, const QString &b)
{
    const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

std::optional<int> compare(Operand a0, Operand b0)
{
    const Variant &va0 = a0.value;
    const Variant &vb0 = b0.value;
    // The fast path compares the two integers directly, without plain or conversion.
    if (bothSmallIntegers(va0, vb0)) {
        const qint64 x = intValue(va0), y = intValue(vb0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    Variant ha, hb;
    const Variant &a = plain(va0, ha);
    const Variant &b = plain(vb0, hb);
    // Null on either side gives no result, which compareOp turns into Null.
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const bool aText = a.isString();
    const bool bText = b.isString();
    if (aText && bText)
        return compareStrings(a.asString(), b.asString());
    if (!aText && !bText) {
        // A Single meeting a Double compares at Single precision: CSng(0.1) = 0.1.
        const VarType ta = a.type(), tb = b.type();
        if ((ta == VarType::Single && tb == VarType::Double) || (ta == VarType::Double && tb == VarType::Single))
            return sign(double(float(comparableNumber(a))) - double(float(comparableNumber(b))));
        // Empty counts as 0 here, so Empty = 0 and Empty < 1.
        return sign(comparableNumber(a) - comparableNumber(b));
    }
    const Variant &text = aText ? a : b;
    const Variant &other = aText ? b : a;
    const bool textHard = aText ? a0.hardTyped : b0.hardTyped;
    const bool otherHard = aText ? b0.hardTyped : a0.hardTyped;
    int c = 0; // text compared with other
    // Empty against text counts as "", so it equals only the empty string and is less than any
    // other text.
    if (other.isEmpty()) {
        c = text.asString().isEmpty() ? 0 : 1;
    } else if (otherHard && Coerce::parseNumber(text.asString())) {
        c = sign(*Coerce::parseNumber(text.asString()) - comparableNumber(other));
    } else if (textHard) {
        c = compareStrings(text.asString(), Coerce::toString(other));
    } else {
        // With neither side hard-typed, variable text is always greater than a variable number,
        // whatever the digits are.
        c = 1; // a number is less than a string
    }
    // c was computed with the text on the left, so the sign is flipped when the text was the right
    // operand.
    return aText ? c : -c;
}

Variant compareOp(BinaryOp op, Operand a, Operand b)
{
    // A Null side makes every comparison Null, not False.
    const std::optional<int> c = compare(a, b);
    if (!c)
        return Variant::null();
    switch (op) {
    case BinaryOp::Equal: return Variant(*c == 0);
    case BinaryOp::NotEqual: return Variant(*c != 0);
    case BinaryOp::Less: return Variant(*c < 0);
    case BinaryOp::LessEqual: return Variant(*c <= 0);
    case BinaryOp::Greater: return Variant(*c > 0);
    case BinaryOp::GreaterEqual: return Variant(*c >= 0);
    // Is and the non-comparison operators are not handled here; Is goes through sameObject.
    default: raiseError(ErrorCode::InternalError);
    }
}

Variant apply(BinaryOp op, const Variant &a, const Variant &b)
{
    switch (op) {
    case BinaryOp::Add: return add(a, b);
    case BinaryOp::Subtract: return subtract(a, b);
    case BinaryOp::Multiply: return multiply(a, b);
    case BinaryOp::Divide: return divide(a, b);
    case BinaryOp::IntDivide: return intDivide(a, b);
    case BinaryOp::Mod: return modulo(a, b);
    case BinaryOp::Power: return power(a, b);
    case BinaryOp::Concat: return concat(a, b);
    case BinaryOp::And: return logicalAnd(a, b);
    case BinaryOp::Or: return logicalOr(a, b);
    case BinaryOp::Xor: return logicalXor(a, b);
    case BinaryOp::Eqv: return logicalEqv(a, b);
    case BinaryOp::Imp: return logicalImp(a, b);
    // The comparison operators and Is are not handled here and raise InternalError.
    default: raiseError(ErrorCode::InternalError);
    }
}

} // namespace vbs::Ops
