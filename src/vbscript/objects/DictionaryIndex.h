#pragma once

#include <QtGlobal>

#include <vector>

// The hash index of a Dictionary: an open-addressing table (linear probing)
// from a key's hash to the key's position in the dictionary's entry list.
// A slot is 32 bits: the position and 8 bits of the hash beside it, so that
// a probe touches the entries only when those agree, and the table of a
// large dictionary stays small enough for the processor's caches (lookups
// depend on them most). Lookups allocate nothing.
namespace vbs {

class DictionaryIndex
{
public:
    static constexpr qint32 kNotFound = -1;
    // Positions the slots can hold: a dictionary has fewer entries than this
    // long before it passes any memory budget.
    static constexpr qint32 kMaxPositions = (1 << 24) - 2;

    // The position whose key hashes to `hash` and satisfies `matches(position)`.
    template <typename Matches>
    qint32 find(size_t hash, Matches matches) const
    {
        if (m_slots.empty())
            return kNotFound;
        const quint32 tag = tagOf(hash);
        for (size_t i = startOf(hash) & m_mask;; i = (i + 1) & m_mask) {
            const quint32 slot = m_slots[i];
            if (slot == kEmpty)
                return kNotFound;
            if ((slot & 0xFF) == tag && slot > kErased && matches(positionOf(slot)))
                return positionOf(slot);
        }
    }

    // Adds a position (at most kMaxPositions) under `hash`; the caller
    // checked the key is new. `hashOf(position)` gives the hash of a
    // position already in the index, for when the table grows.
    template <typename HashOf>
    void insert(size_t hash, qint32 position, HashOf hashOf)
    {
        // Keep at most three quarters of the slots taken (live or erased).
        if ((m_used + m_erased + 1) * 4 > m_slots.size() * 3) {
            std::vector<quint32> old = startGrowing();
            for (const quint32 slot : old) {
                if (slot > kErased)
                    place(hashOf(positionOf(slot)), positionOf(slot));
            }
        }
        place(hash, position);
        ++m_used;
    }
    // Removes the slot holding `position` under `hash`.
    void erase(size_t hash, qint32 position);
    void clear();

private:
    // Slot values: 0 is empty, 1 erased, else (position + 1) << 8 | tag.
    static constexpr quint32 kEmpty = 0;
    static constexpr quint32 kErased = 1;

    // The start of the probe comes from the low bits of the hash, the tag
    // from the top ones: two independent parts.
    static size_t startOf(size_t hash) { return hash; }
    static quint32 tagOf(size_t hash) { return quint32(hash >> 56); }
    static qint32 positionOf(quint32 slot) { return qint32(slot >> 8) - 1; }
    static quint32 slotOf(size_t hash, qint32 position) { return (quint32(position + 1) << 8) | tagOf(hash); }

    // Makes the larger empty table; returns the old slots to place again.
    std::vector<quint32> startGrowing();
    void place(size_t hash, qint32 position);

    std::vector<quint32> m_slots; // size is a power of two, or 0
    size_t m_mask = 0;
    size_t m_used = 0;   // live slots
    size_t m_erased = 0; // tombstones
};

} // namespace vbs
