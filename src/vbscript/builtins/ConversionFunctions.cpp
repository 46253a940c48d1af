// CStr, CDbl, CSng, CInt, CLng, CByte, CCur, CDate, CBool.
#include "vbscript/builtins/BuiltinArgs.h"

namespace vbs::builtins {

namespace {

// Each conversion hands its single argument to the matching coercion, which raises that coercion's
// errors (mismatch, overflow). The result is wrapped in the matching subtype, so CInt gives
// Integer and CCur gives Currency.
Variant cStr(BuiltinState &, Args a) { return Variant(toString(a[0])); }
Variant cDbl(BuiltinState &, Args a) { return Variant(toDouble(a[0])); }
Variant cSng(BuiltinState &, Args a) { return Variant::fromSingle(toSingle(a[0])); }
Variant cInt(BuiltinState &, Args a) { return Variant::fromInteger(toInteger(a[0])); }
Variant cLng(BuiltinState &, Args a) { return Variant::fromLong(toLong(a[0])); }
Variant cByte(BuiltinState &, Args a) { return Variant::fromByte(toByte(a[0])); }
Variant cCur(BuiltinState &, Args a) { return Variant::fromCurrency(toCurrency(a[0])); }
Variant cDate(BuiltinState &, Args a) { return Variant::fromDate(toDate(a[0])); }
Variant cBool(BuiltinState &, Args a) { return Variant(toBool(a[0])); }

// The fourth field marks the numeric and date conversions as refused when called as a statement
// (458). CStr and CBool leave it false, so `Call CStr(x)` runs.
const NamedBuiltin kConversions[] = {
    {"cstr", {1, 1, cStr}},
    {"cdbl", {1, 1, cDbl, true}},
    {"csng", {1, 1, cSng, true}},
    {"cint", {1, 1, cInt, true}},
    {"clng", {1, 1, cLng, true}},
    {"cbyte", {1, 1, cByte, true}},
    {"ccur", {1, 1, cCur, true}},
    {"cdate", {1, 1, cDate, true}},
    {"cbool", {1, 1, cBool}},
};

} // namespace

std::span<const NamedBuiltin> conversionFunctions() { return kConversions; }

} // namespace vbs::builtins
