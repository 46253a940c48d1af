#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

namespace vbs {

class HostObject;
class VariantArray;

// Objects are reference counted: a script variable holding one keeps it alive.
using ObjectRef = std::shared_ptr<HostObject>;
using ArrayRef = std::shared_ptr<VariantArray>;

// The numbers VarType() returns. Arrays report Array | Variant (8204).
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12,
    Decimal = 14,
    Byte = 17,
    Array = 8192,
};

struct EmptyValue {};
struct NullValue {};
// Currency is a 64-bit integer scaled by 10,000 (four decimal places).
struct CurrencyValue { qint64 scaled = 0; };
// Dates are serial days since 1899-12-30, the time of day as the fraction.
struct DateValue { double serial = 0; };
// The Error subtype (VarType 10) carries an SCODE.
struct ErrorValue { qint32 code = 0; };

// One VBScript value. Arrays have value semantics: copying a Variant that
// holds an array gives an independent array (copied on first write).
class Variant
{
public:
    using Storage = std::variant<EmptyValue, NullValue, bool, quint8, qint16, qint32, float,
                                 double, CurrencyValue, DateValue, QString, ObjectRef,
                                 ErrorValue, ArrayRef>;

    Variant() = default;
    Variant(bool b) : m_value(b) {}
    Variant(int i) : m_value(qint32(i)) {}                    // Long
    Variant(qint64 i);                                        // Long, or Double when too big
    Variant(long i) : Variant(qint64(i)) {}
    Variant(unsigned i) : Variant(qint64(i)) {}
    Variant(double d) : m_value(d) {}
    Variant(const QString &s) : m_value(s) {}
    Variant(QString &&s) : m_value(std::move(s)) {}
    Variant(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    Variant(ObjectRef object) : m_value(std::move(object)) {} // a null pointer is Nothing
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<HostObject, T>>>
    Variant(std::shared_ptr<T> object) : m_value(ObjectRef(std::move(object))) {}
    Variant(const void *) = delete; // would silently become a Boolean

    static Variant null() { return fromStorage(NullValue{}); }
    static Variant nothing() { return Variant(ObjectRef()); }
    static Variant fromByte(quint8 v) { return fromStorage(v); }
    static Variant fromInteger(qint16 v) { return fromStorage(v); }
    static Variant fromLong(qint32 v) { return fromStorage(v); }
    static Variant fromSingle(float v) { return fromStorage(v); }
    static Variant fromCurrency(qint64 scaled) { return fromStorage(CurrencyValue{scaled}); }
    static Variant fromDate(double serial) { return fromStorage(DateValue{serial}); }
    static Variant fromError(qint32 code) { return fromStorage(ErrorValue{code}); }
    static Variant fromArray(ArrayRef array) { return fromStorage(std::move(array)); }
    // A one-dimensional array 0..n-1 of the given elements.
    static Variant fromList(std::vector<Variant> elements);

    // The subtype; Array for any array (see varType() for the VarType number).
    VarType type() const;
    // What VarType() returns: 8204 for arrays.
    int varType() const;

    bool isEmpty() const { return m_value.index() == 0; }
    bool isNull() const { return m_value.index() == 1; }
    bool isString() const { return std::holds_alternative<QString>(m_value); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(m_value); }  // incl. Nothing
    bool isNothing() const;
    bool isArray() const { return std::holds_alternative<ArrayRef>(m_value); }
    bool isNumeric() const; // Boolean, Byte, Integer, Long, Single, Double, Currency (not Date)

    // Unchecked accessors: call only after checking type().
    bool asBool() const { return std::get<bool>(m_value); }
    quint8 asByte() const { return std::get<quint8>(m_value); }
    qint16 asInteger() const { return std::get<qint16>(m_value); }
    qint32 asLong() const { return std::get<qint32>(m_value); }
    float asSingle() const { return std::get<float>(m_value); }
    double asDouble() const { return std::get<double>(m_value); }
    qint64 asCurrencyScaled() const { return std::get<CurrencyValue>(m_value).scaled; }
    double asDateSerial() const { return std::get<DateValue>(m_value).serial; }
    qint32 asErrorCode() const { return std::get<ErrorValue>(m_value).code; }
    const QString &asString() const { return std::get<QString>(m_value); }
    QString &stringRef() { return std::get<QString>(m_value); }
    const ObjectRef &asObject() const { return std::get<ObjectRef>(m_value); }
    const VariantArray &asArray() const { return *std::get<ArrayRef>(m_value); }
    // The array for changing in place; gives this Variant its own copy first when shared.
    VariantArray &arrayForWrite();
    const ArrayRef &arrayRef() const { return std::get<ArrayRef>(m_value); }

    const Storage &storage() const { return m_value; }

private:
    template <typename T>
    static Variant fromStorage(T &&v)
    {
        Variant r;
        r.m_value = std::forward<T>(v);
        return r;
    }

    Storage m_value;
};

// The arguments of a host call. They are the caller's variables where the
// script passed a variable: writing to args[i] writes back (ByRef).
using Args = std::span<Variant>;

// Bounds of one array dimension. VBScript's own arrays start at 0; arrays from
// hosts may start elsewhere.
struct ArrayBound {
    qint32 lower = 0;
    qint32 count = 0;
    qint32 upper() const { return lower + count - 1; }
};

// A (possibly multi-dimensional) array of Variants. Elements are stored with
// the first index varying fastest, as For Each visits them.
class VariantArray
{
public:
    VariantArray() = default;
    explicit VariantArray(std::vector<Variant> elements); // one dimension, 0..n-1
    explicit VariantArray(std::vector<ArrayBound> bounds);

    int dimensions() const { return int(m_bounds.size()); }
    const std::vector<ArrayBound> &bounds() const { return m_bounds; }
    qint64 size() const { return qint64(m_elements.size()); }

    // The flat position of an element, or -1 when an index is out of range
    // or the number of indices is wrong.
    qint64 offsetOf(std::span<const qint32> indices) const;

    Variant &at(qint64 offset) { return m_elements[size_t(offset)]; }
    const Variant &at(qint64 offset) const { return m_elements[size_t(offset)]; }
    std::vector<Variant> &elements() { return m_elements; }
    const std::vector<Variant> &elements() const { return m_elements; }

    // Changes the bounds; with preserve, elements keep their indices where
    // they still fit (only the last dimension may change).
    void resize(std::vector<ArrayBound> bounds, bool preserve);

    // Arrays declared with a size (Dim a(4)) cannot be ReDimmed.
    bool isFixed() const { return m_fixed; }
    void setFixed(bool fixed) { m_fixed = fixed; }

private:
    std::vector<ArrayBound> m_bounds;
    std::vector<Variant> m_elements;
    bool m_fixed = false;
};

} // namespace vbs
