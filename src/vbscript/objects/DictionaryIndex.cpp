/*
 * Keeps the open-addressing slot table. place walks linearly from the hash's start slot. erase
 * leaves a tombstone so later probes keep walking past it. startGrowing hands back the old slots
 * for insert to place again.
 */
#include "vbscript/objects/DictionaryIndex.h"

namespace vbs {

void DictionaryIndex::place(size_t hash, qint32 position)
{
    size_t i = startOf(hash) & m_mask;
    // Only live slots are skipped: the walk stops at an empty slot or reuses an erased one.
    while (m_slots[i] > kErased)
        i = (i + 1) & m_mask;
    if (m_slots[i] == kErased)
        --m_erased;
    m_slots[i] = slotOf(hash, position);
}

void DictionaryIndex::erase(size_t hash, qint32 position)
{
    if (m_slots.empty())
        return;
    const quint32 wanted = slotOf(hash, position);
    for (size_t i = startOf(hash) & m_mask;; i = (i + 1) & m_mask) {
        quint32 &slot = m_slots[i];
        // An empty slot ends the probe chain, so the position was never placed and nothing
        // changes.
        if (slot == kEmpty)
            return;
        if (slot == wanted) {
            slot = kErased;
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

std::vector<quint32> DictionaryIndex::startGrowing()
{
    std::vector<quint32> old = std::move(m_slots);
    size_t capacity = 16;
    // Example: with 12 live slots, 26 are wanted, so capacity doubles from 16 to 32.
    while (capacity < (m_used + 1) * 2)
        capacity *= 2;
    m_slots.assign(capacity, kEmpty);
    m_mask = capacity - 1;
    m_erased = 0;
    return old;
}

} // namespace vbs
