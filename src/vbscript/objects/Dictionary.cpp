#include "vbscript/objects/Dictionary.h"

#include "vbscript/Coerce.h"

namespace vbs {

Dictionary::Dictionary() : SimpleHostObject("Dictionary")
{
    addMethod("Add", 2, 2, [this](Args a) { add(a[0], a[1]); });
    addIndexedProperty(
        "Item", 1, 1, [this](Args a) { return item(a[0]); },
        [this](Args a, const Variant &v) { setItem(a[0], v); });
    setDefaultMember("Item");
    addMethod("Exists", 1, 1, [this](Args a) { return Variant(exists(a[0])); });
    addProperty("Count", [this] { return Variant::fromLong(count()); });
    addMethod("Keys", 0, 0, [this](Args) { return Variant::fromList(keys()); });
    addMethod("Items", 0, 0, [this](Args) { return Variant::fromList(items()); });
    addMethod("Remove", 1, 1, [this](Args a) { remove(a[0]); });
    addMethod("RemoveAll", 0, 0, [this](Args) { removeAll(); });
    addIndexedProperty(
        "Key", 1, 1, [](Args) -> Variant { raiseError(ErrorCode::WrongArgumentCount); },
        [this](Args a, const Variant &v) { rename(a[0], v); });
    addProperty("CompareMode", [this] { return Variant::fromLong(m_textCompare ? 1 : 0); },
                [this](const Variant &v) {
                    const qint32 mode = toLong(v);
                    if (mode < 0 || count() > 0)
                        raiseError(ErrorCode::InvalidCall);
                    m_textCompare = mode >= 1;
                });
    addMethod("HashVal", 1, 1, [this](Args a) {
        return Variant::fromLong(qint32(qHash(hashKey(a[0])) & 0x7FFFFFFF));
    });
    setEnumerator([this] { return std::make_unique<ListEnumerator>(keys()); });
}

// Keys of one kind share a prefix, so "1" (text) and 1 (number) never meet.
QString Dictionary::hashKey(const Variant &key) const
{
    switch (key.type()) {
    case VarType::Empty:
        return QStringLiteral("e:");
    case VarType::Null:
        return QStringLiteral("z:");
    case VarType::String:
        return QStringLiteral("s:") + (m_textCompare ? key.asString().toCaseFolded() : key.asString());
    case VarType::Object: {
        if (!key.asObject())
            return QStringLiteral("o:0");
        return QStringLiteral("o:") + QString::number(quintptr(key.asObject().get()), 16);
    }
    case VarType::Date:
        return QStringLiteral("d:") + QString::number(key.asDateSerial(), 'g', 17);
    case VarType::Array:
    case VarType::Error:
        raiseError(ErrorCode::TypeMismatch);
    default:
        return QStringLiteral("n:") + QString::number(toDouble(key), 'g', 17);
    }
}

std::optional<size_t> Dictionary::find(const Variant &key) const
{
    const auto it = m_index.constFind(hashKey(key));
    if (it == m_index.constEnd())
        return std::nullopt;
    return it.value();
}

size_t Dictionary::insert(const Variant &key, const Variant &item)
{
    const QString hash = hashKey(key);
    m_entries.push_back(Entry{key, item});
    m_index.insert(hash, m_entries.size() - 1);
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
    m_index.remove(hashKey(key));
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
            m_index.insert(hashKey(entry->key), kept.size());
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
    m_index.remove(hashKey(oldKey));
    m_entries[*at]->key = newKey;
    m_index.insert(hashKey(newKey), *at);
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
