#include "vbscript/objects/DictionaryIndex.h"

namespace vbs {

void DictionaryIndex::insert(size_t hash, qint32 position)
{
    // Keep at most half the slots taken (live or erased) so probes stay short.
    if ((m_used + m_erased + 1) * 2 > m_slots.size())
        grow();
    place(tagOf(hash), position);
    ++m_used;
}

void DictionaryIndex::place(quint32 tag, qint32 position)
{
    size_t i = tag & m_mask;
    while (m_slots[i].position >= 0)
        i = (i + 1) & m_mask;
    if (m_slots[i].position == kErased)
        --m_erased;
    m_slots[i] = {tag, position};
}

void DictionaryIndex::erase(size_t hash, qint32 position)
{
    if (m_slots.empty())
        return;
    for (size_t i = tagOf(hash) & m_mask;; i = (i + 1) & m_mask) {
        Slot &slot = m_slots[i];
        if (slot.position == kEmpty)
            return;
        if (slot.position == position) {
            slot.position = kErased;
            --m_used;
            ++m_erased;
            return;
        }
    }
}

void DictionaryIndex::clear()
{
    m_slots.clear();
    m_mask = 0;
    m_used = 0;
    m_erased = 0;
}

void DictionaryIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    size_t capacity = 16;
    while (capacity < (m_used + 1) * 4)
        capacity *= 2;
    m_slots.assign(capacity, Slot());
    m_mask = capacity - 1;
    m_erased = 0;
    for (const Slot &slot : old) {
        if (slot.position >= 0)
            place(slot.tag, slot.position);
    }
}

} // namespace vbs
