#pragma once

#include "vbscript/HostObject.h"
#include "vbscript/objects/DictionaryIndex.h"

#include <QStringView>

#include <vector>

// Scripting.Dictionary (TypeName "Dictionary"): keys in insertion order,
// Item as the default member (reading or writing a missing key creates it),
// Add (457 for a key already there), Exists, Count, Keys, Items, Remove
// (32811 for a missing key), RemoveAll, Key(old) = new, CompareMode (binary
// or text; fixed once the dictionary holds data). For Each gives the keys.
// The text "1" and the number 1 are different keys; numbers match by value
// (1 and 1.0 are one key), objects by identity.
//
// The engine creates it for CreateObject("Scripting.Dictionary") through
// makeDictionary().
namespace vbs {

class Dictionary : public HostObject
{
public:
    QString typeName() const override { return QStringLiteral("Dictionary"); }
    bool hasMember(const QString &name) const override;
    Variant invoke(const QString &name, Access access, Args args, const Variant &value) override;
    std::unique_ptr<Enumerator> enumerate() override;
    void countMemory(MemoryCount &count) const override;

    void add(const Variant &key, const Variant &item);
    Variant item(const Variant &key);
    void setItem(const Variant &key, const Variant &item);
    bool exists(const Variant &key) const;
    void remove(const Variant &key);
    void removeAll();
    void rename(const Variant &oldKey, const Variant &newKey);
    qint32 count() const { return m_count; }
    std::vector<Variant> keys() const;
    std::vector<Variant> items() const;

private:
    // A key as the index sees it, read from a Variant without copying: its
    // kind (one kind never equals another), its number (numbers, dates,
    // objects by address) or its text, and its hash.
    struct KeyView {
        quint8 kind = 0;
        double number = 0;
        QStringView text;
        size_t hash = 0;
    };

    struct Entry {
        Variant key;
        Variant item;
        size_t hash = 0;
        quint8 kind = 0;
        double number = 0;
        bool live = true;
    };

    KeyView viewOf(const Variant &key) const;
    bool sameText(QStringView stored, QStringView key) const;
    bool matches(const Entry &entry, const KeyView &key) const;
    // The position of the entry found last when `key` is its (text) key, or
    // kNotFound; checked before hashing, as scripts often ask Exists(k) and
    // then read d(k).
    qint32 lastFoundFor(const Variant &key) const;
    Variant dispatch(int member, Access access, Args args, const Variant &value);
    qint32 find(const KeyView &key) const;
    qint32 insert(const KeyView &view, const Variant &key, const Variant &item);
    void compact();

    // An entry and its share of the index.
    static constexpr qint64 kEntryBytes = qint64(sizeof(Entry)) + 2 * qint64(sizeof(qint64));

    std::vector<Entry> m_entries; // insertion order; removed ones are not live
    DictionaryIndex m_index;      // hash -> position in m_entries
    qint32 m_count = 0;
    bool m_textCompare = false;
    mutable qint32 m_lastFound = DictionaryIndex::kNotFound; // forgotten when positions change
};

ObjectRef makeDictionary();

} // namespace vbs
