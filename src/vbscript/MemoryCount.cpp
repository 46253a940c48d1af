/*
 * Counts the values queued by add, working through a stack of pending pointers rather than
 * recursing. Strings are charged by capacity, arrays by element storage, and host objects a fixed
 * cost, with the objects reporting their contents through countMemory. A seen-set makes shared
 * data count once.
 */
#include "vbscript/MemoryCount.h"

#include "vbscript/HostObject.h"

namespace vbs {

qint64 MemoryCount::finish()
{
    while (!m_pending.empty()) {
        const Variant *value = m_pending.back();
        m_pending.pop_back();
        countOne(*value);
    }
    return m_total;
}

void MemoryCount::addObject(const HostObject &object)
{
    if (firstVisit(&object)) {
        m_total += kObjectBytes;
        object.countMemory(*this);
    }
}

void MemoryCount::countOne(const Variant &value)
{
    if (onReference && (value.isArray() || value.isObject()))
        onReference(value);
    if (value.isString()) {
        const QString &text = value.asString();
        // An unshared string is reachable from this one value only.
        if (text.isDetached() || firstVisit(text.constData()))
            m_total += qint64(text.capacity()) * 2 + kBlockBytes;
    } else if (value.isArray()) {
        const ArrayRef &array = value.arrayRef();
        // An array with a single owner skips the seen-set.
        if (array.use_count() > 1 && !firstVisit(array.get()))
            return;
        m_total += array->size() * qint64(sizeof(Variant)) + kObjectBytes;
        for (const Variant &element : array->elements()) {
            // Only elements that can carry further memory are queued.
            if (element.isString() || element.isArray() || element.isObject())
                m_pending.push_back(&element);
        }
    } else if (value.isObject()) {
        if (const HostObject *object = value.asObject().get())
            addObject(*object);
    }
}

} // namespace vbs
