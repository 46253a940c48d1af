#include "scripthost/run/RunMemory.h"

#include "vbscript/objects/Dictionary.h"

#include <vector>

namespace {

qint64 textBytes(const vbs::Variant &value)
{
    return value.isString() ? qint64(value.asString().size()) * 2 : 0;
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
    qint64 bytes = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        bytes += textBytes(keys[i]) + textBytes(items[i]);
    qint32 count = dictionary.count();
    for (size_t oldest = 0; oldest < keys.size(); ++oldest) {
        if (count <= m_bounds.maxEntries && bytes <= m_bounds.maxTextBytes)
            break;
        bytes -= textBytes(keys[oldest]) + textBytes(items[oldest]);
        dictionary.remove(keys[oldest]);
        --count;
    }
}

void RunMemory::clear()
{
    static_cast<vbs::Dictionary &>(*m_dictionary).removeAll();
}
