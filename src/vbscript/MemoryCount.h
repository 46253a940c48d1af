#pragma once

#include "vbscript/Variant.h"

#include <QSet>

#include <functional>
#include <vector>

namespace vbs {

class HostObject;

// Adds up the memory behind Variants: each string, array and object once,
// however many variables share it. Walks with a list, not recursion, so deep
// chains of objects or nested arrays are counted safely.
class MemoryCount
{
public:
    // Per-value costs beyond the payload (allocation headers, bookkeeping).
    static constexpr qint64 kBlockBytes = 32;
    static constexpr qint64 kObjectBytes = 96;

    void add(const Variant &value) { m_pending.push_back(&value); }
    // An object no Variant may hold (counted once, like any other).
    void addObject(const HostObject &object);
    void addBytes(qint64 bytes) { m_total += bytes; }
    // Counts everything added (and what it holds); returns the total so far.
    qint64 finish();
    // Told of every value holding an object or an array that the walk meets,
    // each time it meets one (what it holds is still walked once).
    std::function<void(const Variant &)> onReference;

private:
    void countOne(const Variant &value);
    bool firstVisit(const void *data)
    {
        const qsizetype before = m_seen.size();
        m_seen.insert(data);
        return m_seen.size() != before;
    }

    std::vector<const Variant *> m_pending;
    QSet<const void *> m_seen;
    qint64 m_total = 0;
};

} // namespace vbs
