#include "vbscript/objects/Dictionary.h"

#include "vbscript/Coerce.h"
#include "vbscript/objects/MemberName.h"

namespace vbs {

namespace {

using namespace Qt::Literals::StringLiterals;

enum Member { Add, Item, Exists, Count, Keys, Items, Remove, RemoveAll, KeyMember, CompareMode, HashVal };

int memberOf(const QString &name)
{
    return MemberName::indexOf(name,
                               {"Add"_L1, "Item"_L1, "Exists"_L1, "Count"_L1, "Keys"_L1, "Items"_L1,
                                "Remove"_L1, "RemoveAll"_L1, "Key"_L1, "CompareMode"_L1, "HashVal"_L1},
                               Item);
}

void requireArgs(Args args, size_t count)
{
    if (args.size() != count)
        raiseError(ErrorCode::WrongArgumentCount);
}

} // namespace

bool Dictionary::hasMember(const QString &name) const { return memberOf(name) >= 0; }

Variant Dictionary::invoke(const QString &name, Access access, Args args, const Variant &value)
{
    const int member = memberOf(name);
    if (member < 0)
        raiseError(ErrorCode::NoSuchMember);
    const bool assigning = access == Access::Let || access == Access::Set;
    // Only Item, Key and CompareMode can be assigned to.
    if (assigning && member != Item && member != KeyMember && member != CompareMode)
        raiseError(ErrorCode::WrongArgumentCount);
    return dispatch(member, access, args, value);
}

Variant Dictionary::dispatch(int member, Access access, Args args, const Variant &value)
{
    const bool assigning = access == Access::Let || access == Access::Set;
    switch (member) {
    case Add:
        requireArgs(args, 2);
        add(args[0], args[1]);
        return Variant();
    case Item:
        requireArgs(args, 1);
        if (assigning) {
            setItem(args[0], value);
            return Variant();
        }
        return item(args[0]);
    case Exists:
        requireArgs(args, 1);
        return Variant(exists(args[0]));
    case Count:
        requireArgs(args, 0);
        return Variant::fromLong(count());
    case Keys:
        requireArgs(args, 0);
        return Variant::fromList(keys());
    case Items:
        requireArgs(args, 0);
        return Variant::fromList(items());
    case Remove:
        requireArgs(args, 1);
        remove(args[0]);
        return Variant();
    case RemoveAll:
        requireArgs(args, 0);
        removeAll();
        return Variant();
    case KeyMember:
        requireArgs(args, 1);
        if (!assigning)
            raiseError(ErrorCode::WrongArgumentCount); // Key can only be assigned
        rename(args[0], value);
        return Variant();
    case CompareMode:
        requireArgs(args, 0);
        if (assigning) {
            const qint32 mode = toLong(value);
            if (mode < 0 || count() > 0)
                raiseError(ErrorCode::InvalidCall);
            m_textCompare = mode >= 1;
            return Variant();
        }
        return Variant::fromLong(m_textCompare ? 1 : 0);
    default:
        requireArgs(args, 1);
        return Variant::fromLong(qint32(KeyHash()(hashKey(args[0])) & 0x7FFFFFFF));
    }
}

std::unique_ptr<Enumerator> Dictionary::enumerate() { return std::make_unique<ListEnumerator>(keys()); }

// Keys of one kind never equal keys of another, so "1" (text) and 1 (number) differ.
Dictionary::Key Dictionary::hashKey(const Variant &key) const
{
    switch (key.type()) {
    case VarType::Empty:
        return {0, {}, 0};
    case VarType::Null:
        return {1, {}, 0};
    case VarType::String:
        return {2, m_textCompare ? key.asString().toCaseFolded() : key.asString(), 0};
    case VarType::Object:
        return {3, {}, double(quintptr(key.asObject().get()))};
    case VarType::Date:
        return {4, {}, key.asDateSerial()};
    case VarType::Array:
    case VarType::Error:
        raiseError(ErrorCode::TypeMismatch);
    default:
        return {5, {}, toDouble(key)};
    }
}

std::optional<size_t> Dictionary::find(const Variant &key) const
{
    const auto it = m_index.find(hashKey(key));
    if (it == m_index.end())
        return std::nullopt;
    return it->second;
}

size_t Dictionary::insert(const Variant &key, const Variant &item)
{
    Key hash = hashKey(key);
    m_entries.push_back(Entry{key, item});
    m_index.emplace(std::move(hash), m_entries.size() - 1);
    return m_entries.size() - 1;
}

void Dictionary::add(const Variant &key, const Variant &item)
{
    if (find(key))
        raiseError(ErrorCode::DuplicateKey);
    insert(key, item);
}

Variant Dictionary::item(const Variant &key)
{
    if (const auto at = find(key))
        return m_entries[*at]->item;
    insert(key, Variant()); // reading a missing key adds it, as Windows does
    return Variant();
}

void Dictionary::setItem(const Variant &key, const Variant &item)
{
    if (const auto at = find(key))
        m_entries[*at]->item = item;
    else
        insert(key, item);
}

bool Dictionary::exists(const Variant &key) const { return find(key).has_value(); }

void Dictionary::remove(const Variant &key)
{
    const auto at = find(key);
    if (!at)
        raiseError(ErrorCode::ElementNotFound);
    m_index.erase(hashKey(key));
    m_entries[*at].reset();
    if (m_entries.size() > 32 && size_t(m_index.size()) < m_entries.size() / 2)
        compact();
}

void Dictionary::compact()
{
    std::vector<std::optional<Entry>> kept;
    kept.reserve(m_index.size());
    m_index.clear();
    for (auto &entry : m_entries) {
        if (entry) {
            m_index.emplace(hashKey(entry->key), kept.size());
            kept.push_back(std::move(entry));
        }
    }
    m_entries = std::move(kept);
}

void Dictionary::removeAll()
{
    m_entries.clear();
    m_index.clear();
}

void Dictionary::rename(const Variant &oldKey, const Variant &newKey)
{
    const auto at = find(oldKey);
    if (!at)
        raiseError(ErrorCode::ElementNotFound);
    if (find(newKey))
        raiseError(ErrorCode::DuplicateKey);
    m_index.erase(hashKey(oldKey));
    m_entries[*at]->key = newKey;
    m_index.emplace(hashKey(newKey), *at);
}

std::vector<Variant> Dictionary::keys() const
{
    std::vector<Variant> out;
    out.reserve(m_index.size());
    for (const auto &entry : m_entries) {
        if (entry)
            out.push_back(entry->key);
    }
    return out;
}

std::vector<Variant> Dictionary::items() const
{
    std::vector<Variant> out;
    out.reserve(m_index.size());
    for (const auto &entry : m_entries) {
        if (entry)
            out.push_back(entry->item);
    }
    return out;
}

ObjectRef makeDictionary() { return std::make_shared<Dictionary>(); }

} // namespace vbs
