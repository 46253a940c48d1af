#pragma once

#include "vbscript/HostObject.h"

#include <QHash>

#include <unordered_map>

#include <optional>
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

    void add(const Variant &key, const Variant &item);
    Variant item(const Variant &key);
    void setItem(const Variant &key, const Variant &item);
    bool exists(const Variant &key) const;
    void remove(const Variant &key);
    void removeAll();
    void rename(const Variant &oldKey, const Variant &newKey);
    qint32 count() const { return qint32(m_index.size()); }
    std::vector<Variant> keys() const;
    std::vector<Variant> items() const;

private:
    struct Entry {
        Variant key;
        Variant item;
    };

    struct Key {
        int kind = 0; // one kind never equals another: "1" is not 1
        QString text;
        double number = 0;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.kind == b.kind && a.number == b.number && a.text == b.text;
        }
    };
    struct KeyHash {
        size_t operator()(const Key &k) const
        {
            return k.kind == 2 ? qHash(k.text, size_t(k.kind)) : qHash(k.number, size_t(k.kind));
        }
    };

    Key hashKey(const Variant &key) const;
    Variant dispatch(int member, Access access, Args args, const Variant &value);
    std::optional<size_t> find(const Variant &key) const;
    size_t insert(const Variant &key, const Variant &item);
    void compact();

    std::vector<std::optional<Entry>> m_entries; // insertion order; removed ones are empty
    std::unordered_map<Key, size_t, KeyHash> m_index; // key -> position in m_entries
    bool m_textCompare = false;
};

ObjectRef makeDictionary();

} // namespace vbs
