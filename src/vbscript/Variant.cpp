#include "vbscript/Variant.h"

#include "vbscript/HostObject.h"
#include "vbscript/Limits.h"

#include <iterator>
#include <limits>

namespace vbs {

Variant Variant::fromList(std::vector<Variant> elements)
{
    return fromArray(std::make_shared<VariantArray>(std::move(elements)));
}

int Variant::varType() const
{
    if (isArray())
        return int(VarType::Array) | int(VarType::Variant);
    return int(type());
}

bool Variant::isNumeric() const
{
    switch (type()) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

void Variant::destroyHeld() noexcept
{
    switch (m_kind) {
    case Kind::String: m_string.~QString(); break;
    case Kind::Object: m_object.~ObjectRef(); break;
    case Kind::Array: m_array.~ArrayRef(); break;
    default: break;
    }
}

VariantArray &Variant::arrayForWrite()
{
    if (m_array.use_count() > 1)
        m_array = std::make_shared<VariantArray>(*m_array);
    return *m_array;
}

VariantArray::VariantArray(std::vector<Variant> elements)
    : m_bounds{ArrayBound{0, qint32(elements.size())}}, m_elements(std::move(elements))
{
    memory::noteMade(size() * qint64(sizeof(Variant)));
}

VariantArray::VariantArray(const VariantArray &other)
    : m_bounds(other.m_bounds), m_elements(other.m_elements), m_fixed(other.m_fixed)
{
    memory::noteMade(size() * qint64(sizeof(Variant)));
}

static qint64 elementCount(const std::vector<ArrayBound> &bounds)
{
    qint64 total = bounds.empty() ? 0 : 1;
    for (const ArrayBound &b : bounds) {
        total *= qMax(0, b.count);
        if (total > kMaxArrayElements)
            throw ScriptError(ErrorCode::OutOfMemory);
    }
    return total;
}

VariantArray::VariantArray(std::vector<ArrayBound> bounds) : m_bounds(std::move(bounds))
{
    m_elements.resize(size_t(elementCount(m_bounds)));
    memory::noteMade(size() * qint64(sizeof(Variant)));
}

// Arrays nested in arrays (a = Array(a) in a loop) would be freed by deep
// recursion; unshared inner arrays are taken out and freed one by one.
static void takeInnerArrays(std::vector<Variant> &elements, std::vector<ArrayRef> &pending)
{
    for (Variant &v : elements) {
        if (v.isArray() && v.arrayRef().use_count() == 1) {
            pending.push_back(v.arrayRef());
            v = Variant();
        }
    }
}

VariantArray::~VariantArray()
{
    std::vector<ArrayRef> pending;
    takeInnerArrays(m_elements, pending);
    while (!pending.empty()) {
        ArrayRef inner = std::move(pending.back());
        pending.pop_back();
        takeInnerArrays(inner->m_elements, pending);
    }
}

qint64 VariantArray::offsetOf(std::span<const qint32> indices) const
{
    if (indices.size() != m_bounds.size())
        return -1;
    qint64 offset = 0;
    qint64 stride = 1;
    for (size_t i = 0; i < indices.size(); ++i) {
        const qint64 index = qint64(indices[i]) - m_bounds[i].lower;
        if (index < 0 || index >= m_bounds[i].count)
            return -1;
        offset += index * stride;
        stride *= m_bounds[i].count;
    }
    return offset;
}

void VariantArray::resize(std::vector<ArrayBound> bounds, bool preserve)
{
    const size_t total = size_t(elementCount(bounds));
    // Elements that go are released only once the array has its new shape:
    // releasing an object may run a Class_Terminate that reads this array.
    std::vector<Variant> dropped;
    if (!preserve) {
        dropped.swap(m_elements);
    } else if (total < m_elements.size()) {
        // Only the last dimension may change, so the first index still varies
        // fastest in an unchanged layout: elements keep their flat positions.
        dropped.assign(std::make_move_iterator(m_elements.begin() + qsizetype(total)),
                       std::make_move_iterator(m_elements.end()));
    }
    m_elements.resize(total);
    m_bounds = std::move(bounds);
    memory::noteMade(size() * qint64(sizeof(Variant)));
}

} // namespace vbs
