#pragma once

#include "vbscript/MemoryTally.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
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

// Currency is held as a 64-bit integer scaled by 10,000 (four decimal
// places); dates as serial days since 1899-12-30 with the time of day as the
// fraction; the Error subtype (VarType 10) carries an SCODE.

// One VBScript value. Arrays have value semantics: copying a Variant that
// holds an array gives an independent array (copied on first write).
class Variant
{
public:
    Variant() noexcept : m_kind(Kind::Empty) { m_raw = 0; }
    Variant(bool b) noexcept : m_kind(Kind::Boolean) { m_raw = b ? 1 : 0; }
    Variant(int i) noexcept : m_kind(Kind::Long) { m_raw = quint32(i); } // Long
    Variant(qint64 i) noexcept // Long, or Double when too big
    {
        if (i >= INT32_MIN && i <= INT32_MAX) {
            m_kind = Kind::Long;
            m_raw = quint32(qint32(i));
        } else {
            m_kind = Kind::Double;
            m_double = double(i);
        }
    }
    Variant(long i) : Variant(qint64(i)) {}
    Variant(unsigned i) : Variant(qint64(i)) {}
    Variant(double d) noexcept : m_kind(Kind::Double) { m_double = d; }
    Variant(const QString &s) : m_kind(Kind::String) { new (&m_string) QString(s); }
    Variant(QString &&s) noexcept : m_kind(Kind::String)
    {
        memory::noteMade(qint64(s.size()) * 2);
        new (&m_string) QString(std::move(s));
    }
    Variant(const char *utf8) : m_kind(Kind::String) { new (&m_string) QString(QString::fromUtf8(utf8)); }
    Variant(ObjectRef object) noexcept : m_kind(Kind::Object) { new (&m_object) ObjectRef(std::move(object)); } // null: Nothing
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<HostObject, T>>>
    Variant(std::shared_ptr<T> object) : Variant(ObjectRef(std::move(object))) {}
    Variant(const void *) = delete; // would silently become a Boolean

    Variant(const Variant &other) : m_kind(other.m_kind) { copyFrom(other); }
    Variant(Variant &&other) noexcept : m_kind(other.m_kind) { relocateFrom(other); }
    Variant &operator=(const Variant &other)
    {
        if (this != &other) {
            if (isTrivial() && other.isTrivial()) {
                m_kind = other.m_kind;
                m_raw = other.m_raw;
            } else {
                Variant copy(other);
                moveAssignHeld(copy);
            }
        }
        return *this;
    }
    [[gnu::always_inline]] Variant &operator=(Variant &&other) noexcept
    {
        if (isTrivial() && other.isTrivial()) {
            m_kind = other.m_kind;
            m_raw = other.m_raw;
            return *this;
        }
        return moveAssignHeld(other);
    }
    ~Variant() { destroy(); }

    static Variant null() { Variant v; v.m_kind = Kind::Null; return v; }
    static Variant nothing() { return Variant(ObjectRef()); }
    // Small values are written as one 64-bit word: a later whole-word read
    // of the Variant (a copy) then does not stall on a partial store.
    static Variant fromByte(quint8 v) { Variant r; r.m_kind = Kind::Byte; r.m_raw = v; return r; }
    static Variant fromInteger(qint16 v) { Variant r; r.m_kind = Kind::Integer; r.m_raw = quint16(v); return r; }
    static Variant fromLong(qint32 v) { Variant r; r.m_kind = Kind::Long; r.m_raw = quint32(v); return r; }
    static Variant fromSingle(float v)
    {
        Variant r;
        r.m_kind = Kind::Single;
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        r.m_raw = bits;
        return r;
    }
    static Variant fromCurrency(qint64 scaled) { Variant r; r.m_kind = Kind::Currency; r.m_int64 = scaled; return r; }
    static Variant fromDate(double serial) { Variant r; r.m_kind = Kind::Date; r.m_double = serial; return r; }
    static Variant fromError(qint32 code) { Variant r; r.m_kind = Kind::Error; r.m_raw = quint32(code); return r; }
    static Variant fromArray(ArrayRef array)
    {
        Variant r;
        r.m_kind = Kind::Array;
        new (&r.m_array) ArrayRef(std::move(array));
        return r;
    }
    // A one-dimensional array 0..n-1 of the given elements.
    static Variant fromList(std::vector<Variant> elements);

    // Lending: this Variant (Empty) shows `owner`'s value without owning a
    // reference to it, for a call that only reads it while the owner stays
    // alive and unchanged. Give it back with endLoan(); never let it be
    // assigned to or destroyed while lent.
    void lend(const Variant &owner) noexcept
    {
        m_kind = owner.m_kind;
        m_raw = owner.m_raw;
        if (!isTrivial())
            std::memcpy(static_cast<void *>(&m_storage), static_cast<const void *>(&owner.m_storage), sizeof m_storage);
    }
    void endLoan() noexcept { m_kind = Kind::Empty; }

    // The subtype; Array for any array (see varType() for the VarType number).
    VarType type() const { return VarType(int(m_kind) == int(Kind::Array) ? int(VarType::Array) : int(m_kind)); }
    // What VarType() returns: 8204 for arrays.
    int varType() const;

    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isString() const { return m_kind == Kind::String; }
    bool isObject() const { return m_kind == Kind::Object; } // incl. Nothing
    bool isNothing() const { return m_kind == Kind::Object && !m_object; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isNumeric() const; // Boolean, Byte, Integer, Long, Single, Double, Currency (not Date)

    // Unchecked accessors: call only after checking type().
    bool asBool() const { return m_bool; }
    quint8 asByte() const { return m_byte; }
    qint16 asInteger() const { return m_integer; }
    qint32 asLong() const { return m_long; }
    float asSingle() const { return m_single; }
    double asDouble() const { return m_double; }
    qint64 asCurrencyScaled() const { return m_int64; }
    double asDateSerial() const { return m_double; }
    qint32 asErrorCode() const { return m_long; }
    const QString &asString() const { return m_string; }
    QString &stringRef() { return m_string; }
    const ObjectRef &asObject() const { return m_object; }
    const VariantArray &asArray() const { return *m_array; }
    // The array for changing in place; gives this Variant its own copy first when shared.
    VariantArray &arrayForWrite();
    const ArrayRef &arrayRef() const { return m_array; }

private:
    // Same numbers as VarType, so type() is a plain conversion.
    enum class Kind : quint8 {
        Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5, Currency = 6,
        Date = 7, String = 8, Object = 9, Error = 10, Boolean = 11, Byte = 17, Array = 200,
    };

    // Move assignment where either side holds a string, object or array.
    // The old value is released only once the new one is in place: releasing
    // an object may run its Class_Terminate, which may read this variable.
    Variant &moveAssignHeld(Variant &other) noexcept
    {
        if (this != &other) {
            Variant old(std::move(*this));
            m_kind = other.m_kind;
            relocateFrom(other);
        }
        return *this;
    }
    // String (8), Object (9) and Array (200, which is 8 modulo 64) hold
    // something to release; one bit test tells them from the rest.
    bool isTrivial() const
    {
        static_assert(int(Kind::Array) % 64 == int(Kind::String));
        constexpr quint64 kHeldKinds = (quint64(1) << int(Kind::String)) | (quint64(1) << int(Kind::Object));
        return ((kHeldKinds >> (int(m_kind) & 63)) & 1) == 0;
    }
    void copyFrom(const Variant &other)
    {
        if (isTrivial()) {
            m_raw = other.m_raw;
            return;
        }
        switch (m_kind) {
        case Kind::String: new (&m_string) QString(other.m_string); break;
        case Kind::Object: new (&m_object) ObjectRef(other.m_object); break;
        case Kind::Array: new (&m_array) ArrayRef(other.m_array); break;
        default: m_raw = other.m_raw; break;
        }
    }
    // Takes other's value (m_kind already set); leaves other Empty. QString
    // and std::shared_ptr hold no pointers into themselves, so moving one is
    // copying its bytes and forgetting the original: no branch on the kind.
    void relocateFrom(Variant &other) noexcept
    {
        m_raw = other.m_raw;
        if (!isTrivial()) {
            std::memcpy(static_cast<void *>(&m_storage), static_cast<const void *>(&other.m_storage),
                        sizeof m_storage);
        }
        other.m_kind = Kind::Empty;
    }
    [[gnu::always_inline]] void destroy() noexcept
    {
        if (!isTrivial())
            destroyHeld();
    }
    void destroyHeld() noexcept; // out of line: the common trivial case stays small

    struct Storage {
        alignas(QString) alignas(ObjectRef) unsigned char bytes[std::max(sizeof(QString), sizeof(ObjectRef))];
    };

    Kind m_kind;
    union {
        quint64 m_raw;
        bool m_bool;
        quint8 m_byte;
        qint16 m_integer;
        qint32 m_long;
        float m_single;
        double m_double;
        qint64 m_int64;
        QString m_string;
        ObjectRef m_object;
        ArrayRef m_array;
        Storage m_storage;
    };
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
    VariantArray(const VariantArray &other);
    VariantArray &operator=(const VariantArray &) = default;
    ~VariantArray();

    int dimensions() const { return int(m_bounds.size()); }
    const std::vector<ArrayBound> &bounds() const { return m_bounds; }
    qint64 size() const { return qint64(m_elements.size()); }

    // The flat position of an element, or -1 when an index is out of range
    // or the number of indices is wrong.
    qint64 offsetOf(std::span<const qint32> indices) const;
    // The same for a single index.
    qint64 offsetOf(qint32 index) const
    {
        if (m_bounds.size() != 1)
            return -1;
        const qint64 offset = qint64(index) - m_bounds[0].lower;
        return offset >= 0 && offset < m_bounds[0].count ? offset : -1;
    }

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
