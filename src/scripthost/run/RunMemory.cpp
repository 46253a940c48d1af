#include "scripthost/run/RunMemory.h"

#include "vbscript/MemoryCount.h"
#include "vbscript/objects/Dictionary.h"

#include <vector>

namespace {

// What one entry holds. Each entry is counted on its own, so a value two
// entries share counts twice: the bound errs on the safe side.
qint64 entryBytes(const vbs::Variant &key, const vbs::Variant &item)
{
    vbs::MemoryCount count;
    count.add(key);
    count.add(item);
    return count.finish();
}

} // namespace

RunMemory::RunMemory(Bounds bounds)
    : m_bounds(bounds)
    , m_dictionary(vbs::makeDictionary())
{
}

void RunMemory::trim()
{
    auto &dictionary = static_cast<vbs::Dictionary &>(*m_dictionary);
    const std::vector<vbs::Variant> keys = dictionary.keys();
    const std::vector<vbs::Variant> items = dictionary.items();
    std::vector<qint64> sizes(keys.size());
    qint64 bytes = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        sizes[i] = entryBytes(keys[i], items[i]);
        bytes += sizes[i];
    }
    qint32 count = dictionary.count();
    for (size_t oldest = 0; oldest < keys.size(); ++oldest) {
        if (count <= m_bounds.maxEntries && bytes <= m_bounds.maxBytes)
            break;
        bytes -= sizes[oldest];
        dictionary.remove(keys[oldest]);
        --count;
    }
}

void RunMemory::clear()
{
    static_cast<vbs::Dictionary &>(*m_dictionary).removeAll();
}
