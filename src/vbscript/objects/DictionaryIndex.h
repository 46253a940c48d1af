#pragma once

#include <QtGlobal>

#include <vector>

// The hash index of a Dictionary: an open-addressing table (linear probing)
// from a key's hash to the key's position in the dictionary's entry list.
// Each slot keeps the hash beside the position, so a probe touches the
// entries only when the hashes agree; lookups allocate nothing.
namespace vbs {

class DictionaryIndex
{
public:
    static constexpr qint32 kNotFound = -1;

    // The position whose key hashes to `hash` and satisfies `matches(position)`.
    template <typename Matches>
    qint32 find(size_t hash, Matches matches) const
    {
        if (m_slots.empty())
            return kNotFound;
        const quint32 tag = tagOf(hash);
        for (size_t i = tag & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.position == kEmpty)
                return kNotFound;
            if (slot.position >= 0 && slot.tag == tag && matches(slot.position))
                return slot.position;
        }
    }

    // Adds a position under `hash` (the caller checked the key is new).
    void insert(size_t hash, qint32 position);
    // Removes the slot holding `position` under `hash`.
    void erase(size_t hash, qint32 position);
    void clear();

private:
    static constexpr qint32 kEmpty = -1;
    static constexpr qint32 kErased = -2;

    // The table works on 32 bits of the hash (the tag): enough for any
    // dictionary a script can build, and it halves the slot size.
    struct Slot {
        quint32 tag = 0;
        qint32 position = kEmpty;
    };

    static quint32 tagOf(size_t hash) { return quint32(hash >> 32) ^ quint32(hash); }
    void grow();
    void place(quint32 tag, qint32 position);

    std::vector<Slot> m_slots; // size is a power of two, or 0
    size_t m_mask = 0;
    size_t m_used = 0;   // live slots
    size_t m_erased = 0; // tombstones
};

} // namespace vbs
