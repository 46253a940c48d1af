// IsEmpty, IsNull, IsNumeric, IsDate, IsArray, IsObject, VarType, TypeName.
#include "vbscript/HostObject.h"
#include "vbscript/builtins/BuiltinArgs.h"

namespace vbs::builtins {

namespace {

// IsEmpty, IsNull, IsArray and IsObject each look only at the subtype of their single argument;
// nothing is converted.
Variant isEmpty(BuiltinState &, Args a) { return Variant(a[0].isEmpty()); }
Variant isNull(BuiltinState &, Args a) { return Variant(a[0].isNull()); }
Variant isArray(BuiltinState &, Args a) { return Variant(a[0].isArray()); }
Variant isObject(BuiltinState &, Args a) { return Variant(a[0].isObject()); }
// Any value that numericValue can turn into a number counts. The answer follows that conversion's
// rules, not the subtype alone.
Variant isNumeric(BuiltinState &, Args a) { return Variant(numericValue(a[0]).has_value()); }

Variant isDate(BuiltinState &, Args a)
{
    const Variant &v = a[0];
    // A Date subtype is always a date. A String is a date only when parseDate reads it. Every
    // other subtype, numbers included, is not.
    if (v.type() == VarType::Date)
        return Variant(true);
    return Variant(v.isString() && parseDate(v.asString()).has_value());
}

// The code comes from varType(), not type(). It is narrowed to 16 bits and returned as an Integer
// subtype.
Variant varType(BuiltinState &, Args a) { return Variant::fromInteger(qint16(a[0].varType())); }

QString nameOf(VarType type)
{
    switch (type) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Long: return QStringLiteral("Long");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::String: return QStringLiteral("String");
    case VarType::Error: return QStringLiteral("Error");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Decimal: return QStringLiteral("Decimal");
    case VarType::Byte: return QStringLiteral("Byte");
    // Any array reports "Variant()". Subtypes without a case fall to "Unknown"; objects never get
    // here, because typeName handles them first.
    case VarType::Array: return QStringLiteral("Variant()");
    default: return QStringLiteral("Unknown");
    }
}

Variant typeName(BuiltinState &, Args a)
{
    if (a[0].isObject()) {
        const ObjectRef &object = a[0].asObject();
        // An Object subtype that holds no object reports "Nothing". Any other object supplies its
        // own name.
        return Variant(object ? object->typeName() : QStringLiteral("Nothing"));
    }
    return Variant(nameOf(a[0].type()));
}

const NamedBuiltin kTypes[] = {
    {"isempty", {1, 1, isEmpty}},     {"isnull", {1, 1, isNull}},
    {"isnumeric", {1, 1, isNumeric}}, {"isdate", {1, 1, isDate}},
    {"isarray", {1, 1, isArray}},     {"isobject", {1, 1, isObject}},
    {"vartype", {1, 1, varType}},     {"typename", {1, 1, typeName}},
};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const NamedBuiltin> typeFunctions() { return kTypes; }

} // namespace vbs::builtins
