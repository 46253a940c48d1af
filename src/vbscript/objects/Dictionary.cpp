/*
 * Implements the script-visible Dictionary. memberOf maps a member name to a number, and dispatch
 * runs that member's operation on the store. The store is a vector of entries in insertion order,
 * plus a hash index (m_index) of positions in that vector. Every key is first turned into a
 * KeyView: its kind, a number for non-text keys, its text, and a hash. Lookups then compare by
 * kind and by number or text, with text compared exactly or without case according to CompareMode.
 * Removal only marks an entry dead, so positions stay stable until compact rebuilds both vector
 * and index. m_lastFound caches the last hit for repeated reads of one text key.
 */
#include "vbscript/objects/Dictionary.h"

#include "vbscript/Coerce.h"
#include "vbscript/MemoryCount.h"
#include "vbscript/objects/MemberName.h"

#include <QHashFunctions>

#include <cstring>
#include <utility>

namespace vbs {

namespace {

using namespace Qt::Literals::StringLiterals;

// HashVal is last and is reached through dispatch's default case.
enum Member { Add, Item, Exists, Count, Keys, Items, Remove, RemoveAll, KeyMember, CompareMode, HashVal };

// The member `name` names, or -1; the empty name is the default member,
// Item. Called for every use of a dictionary, so the name's length picks the
// one or two names it can be.
int memberOf(const QString &name)
{
    const auto either = [&name](QLatin1StringView first, int firstMember, QLatin1StringView second,
                                int secondMember) {
        if (MemberName::equalsIgnoringCase(name, first))
            return firstMember;
        return MemberName::equalsIgnoringCase(name, second) ? secondMember : -1;
    };
    const auto only = [&name](QLatin1StringView candidate, int member) {
        return MemberName::equalsIgnoringCase(name, candidate) ? member : -1;
    };
    // Only names of the matching length are compared. "Exists" is tested against "Exists" and
    // "Remove" only, and any other length is no member without a string compare.
    switch (name.size()) {
    case 0: return Item;
    case 3: return either("Add"_L1, Add, "Key"_L1, KeyMember);
    case 4: return either("Item"_L1, Item, "Keys"_L1, Keys);
    case 5: return either("Count"_L1, Count, "Items"_L1, Items);
    case 6: return either("Exists"_L1, Exists, "Remove"_L1, Remove);
    case 7: return only("HashVal"_L1, HashVal);
    case 9: return only("RemoveAll"_L1, RemoveAll);
    case 11: return only("CompareMode"_L1, CompareMode);
    default: return -1;
    }
}

// The count must match exactly; no member here has optional arguments.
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
    // Assigning to any other member raises WrongArgumentCount, not NoSuchMember.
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
        // An assignment to Item goes to setItem. A read goes to item, which adds a missing key
        // with an Empty value.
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
        // Keys and Items come back in insertion order, without removed entries.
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
            // A negative mode, or any mode set while entries exist, raises InvalidCall. Text and
            // binary modes hash text differently, so existing keys would sit under the wrong
            // hashes. Every mode of 1 or more is text compare, so setting 2 reads back as 1. The
            // cached hit is dropped because the matching rule changed.
            const qint32 mode = toLong(value);
            if (mode < 0 || count() > 0)
                raiseError(ErrorCode::InvalidCall);
            m_textCompare = mode >= 1;
            m_lastFound = DictionaryIndex::kNotFound;
            return Variant();
        }
        return Variant::fromLong(m_textCompare ? 1 : 0);
    default:
        requireArgs(args, 1);
        // The key's hash with bit 31 cleared and only the low 32 bits kept, so it is a
        // non-negative Long. For text it depends on CompareMode and on the per-process seed.
        return Variant::fromLong(qint32(viewOf(args[0]).hash & 0x7FFFFFFF));
    }
}

// The enumerator is given a fresh vector of the live keys, in insertion order, taken when
// enumeration begins.
std::unique_ptr<Enumerator> Dictionary::enumerate() { return std::make_unique<ListEnumerator>(keys()); }

namespace {

// The kind is part of both hash and match, so the text "1" and the number 1 are different keys, as
// are a Date and a Double with the same value.
enum KeyKind : quint8 { EmptyKey, NullKey, TextKey, ObjectKey, DateKey, NumberKey };

// The murmur3 finaliser: spreads every input bit over the whole hash.
size_t mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return size_t(h);
}

size_t numberHash(double number, quint8 kind)
{
    // -0 compares equal to 0, so assigning 0 clears the sign bit and both give the same hash.
    if (number == 0)
        number = 0; // -0 and 0 are one key
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    // The kind is mixed into the top byte, so equal numbers of different kinds hash apart.
    return mix(bits ^ (quint64(kind) << 56));
}

// The hash of a text key, four characters per step. Keys are mostly short
// and made fresh for each lookup ("key" & i), so the hash is computed often
// and must be cheap; the per-process seed keeps crafted keys from piling up
// in one place of the table.
size_t textHash(QStringView text)
{
    static const quint64 seed = QHashSeed::globalSeed();
    // The length is folded into the starting value along with the seed.
    quint64 h = seed ^ (quint64(text.size()) * 0x9e3779b97f4a7c15ULL);
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    // Takes four UTF-16 units (8 bytes) per step; memcpy reads them with no alignment requirement.
    // Leftover units are hashed one at a time below.
    for (; n >= 4; p += 4, n -= 4) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
    }
    for (; n > 0; ++p, --n)
        h = (h ^ *p) * 0x100000001b3ULL;
    return mix(h);
}

// A hash that agrees with comparing without regard to case: each code
// point is case-folded as QStringView::compare(Qt::CaseInsensitive) does.
size_t foldedHash(QStringView text)
{
    static const quint64 seed = QHashSeed::globalSeed();
    quint64 h = 0xcbf29ce484222325ULL ^ seed;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // ASCII is lower-cased directly; only other characters pay for full case folding.
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 32;
        } else {
            // A surrogate pair is joined first, so folding applies to the whole code point.
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        h = (h ^ c) * 0x100000001b3ULL;
    }
    return mix(h);
}

} // namespace

Dictionary::KeyView Dictionary::viewOf(const Variant &key) const
{
    switch (key.type()) {
    case VarType::Empty:
        // Empty and Null each stand for one key; the hash depends only on the kind.
        return {EmptyKey, 0, {}, numberHash(0, EmptyKey)};
    case VarType::Null:
        return {NullKey, 0, {}, numberHash(0, NullKey)};
    case VarType::String: {
        const QStringView text = key.asString();
        return {TextKey, 0, text, m_textCompare ? foldedHash(text) : textHash(text)};
    }
    case VarType::Object: {
        // Objects are keyed by the address of the shared object, so two references to one object
        // are the same key.
        const double address = double(quintptr(key.asObject().get()));
        return {ObjectKey, address, {}, numberHash(address, ObjectKey)};
    }
    case VarType::Date:
        return {DateKey, key.asDateSerial(), {}, numberHash(key.asDateSerial(), DateKey)};
    // Arrays and Error values cannot be keys and raise TypeMismatch.
    case VarType::Array:
    case VarType::Error:
        raiseError(ErrorCode::TypeMismatch);
    default: {
        const double number = toDouble(key);
        return {NumberKey, number, {}, numberHash(number, NumberKey)};
    }
    }
}

bool Dictionary::sameText(QStringView stored, QStringView key) const
{
    if (m_textCompare)
        return stored.compare(key, Qt::CaseInsensitive) == 0;
    // The length check comes first. The empty check keeps memcmp from being given the pointers of
    // empty views.
    return stored.size() == key.size()
           && (key.isEmpty() || std::memcmp(stored.utf16(), key.utf16(), size_t(key.size()) * sizeof(char16_t)) == 0);
}

bool Dictionary::matches(const Entry &entry, const KeyView &key) const
{
    if (entry.kind != key.kind)
        return false;
    // The kinds already match, so non-text keys are equal exactly when their numbers are.
    if (key.kind != TextKey)
        return entry.number == key.number;
    return sameText(entry.key.asString(), key.text);
}

qint32 Dictionary::find(const KeyView &key) const
{
    // The index proposes the positions stored under this hash, and the predicate confirms the real
    // match.
    const qint32 at = m_index.find(key.hash, [&](qint32 at) { return matches(m_entries[size_t(at)], key); });
    if (at != DictionaryIndex::kNotFound)
        m_lastFound = at;
    return at;
}

qint32 Dictionary::lastFoundFor(const Variant &key) const
{
    // A fast path for String keys only, which skips hashing. The cached entry is checked again —
    // live, text, same text under the current rule — so a stale cache simply misses.
    if (m_lastFound == DictionaryIndex::kNotFound || !key.isString())
        return DictionaryIndex::kNotFound;
    const Entry &entry = m_entries[size_t(m_lastFound)];
    if (!entry.live || entry.kind != TextKey || !sameText(entry.key.asString(), key.asString()))
        return DictionaryIndex::kNotFound;
    return m_lastFound;
}

qint32 Dictionary::insert(const KeyView &view, const Variant &key, const Variant &item)
{
    // The entry count is capped at the number of positions the index can hold; beyond that,
    // OutOfMemory is raised.
    if (m_entries.size() > size_t(DictionaryIndex::kMaxPositions))
        raiseError(ErrorCode::OutOfMemory);
    const qint32 at = qint32(m_entries.size());
    // New entries are always appended, which keeps insertion order; the position is the old size.
    m_entries.emplace_back(key, item, view.hash, view.kind, view.number, true);
    // The lambda lets the index read back the hash stored at any position.
    m_index.insert(view.hash, at, [this](qint32 position) { return m_entries[size_t(position)].hash; });
    ++m_count;
    memory::noteMade(kEntryBytes);
    return at;
}

void Dictionary::countMemory(MemoryCount &count) const
{
    // Counts the vector's whole capacity, dead slots included, but only the key and item values of
    // live entries.
    count.addBytes(qint64(m_entries.capacity()) * kEntryBytes);
    for (const Entry &entry : m_entries) {
        if (!entry.live)
            continue;
        count.add(entry.key);
        count.add(entry.item);
    }
}

void Dictionary::add(const Variant &key, const Variant &item)
{
    const KeyView view = viewOf(key);
    // Under text compare, "A" and "a" find each other here, so adding the second raises
    // DuplicateKey.
    if (find(view) != DictionaryIndex::kNotFound)
        raiseError(ErrorCode::DuplicateKey);
    insert(view, key, item);
}

Variant Dictionary::item(const Variant &key)
{
    // The cache check comes first, so repeated reads of one text key skip hashing and the index.
    if (const qint32 at = lastFoundFor(key); at != DictionaryIndex::kNotFound)
        return m_entries[size_t(at)].item;
    const KeyView view = viewOf(key);
    const qint32 at = find(view);
    if (at != DictionaryIndex::kNotFound)
        return m_entries[size_t(at)].item;
    insert(view, key, Variant()); // reading a missing key adds it, as Windows does
    return Variant();
}

void Dictionary::setItem(const Variant &key, const Variant &item)
{
    const KeyView view = viewOf(key);
    const qint32 at = find(view);
    if (at == DictionaryIndex::kNotFound) {
        insert(view, key, item);
        return;
    }
    // The old value is released last: freeing an object can run script code
    // (Class_Terminate) that changes this dictionary.
    const Variant old = std::exchange(m_entries[size_t(at)].item, item);
}

bool Dictionary::exists(const Variant &key) const { return find(viewOf(key)) != DictionaryIndex::kNotFound; }

void Dictionary::remove(const Variant &key)
{
    const KeyView view = viewOf(key);
    const qint32 at = find(view);
    if (at == DictionaryIndex::kNotFound)
        raiseError(ErrorCode::ElementNotFound);
    // The entry leaves the index before it is marked dead. The cache is dropped because it may
    // hold this very position.
    m_index.erase(view.hash, at);
    m_lastFound = DictionaryIndex::kNotFound;
    Entry &entry = m_entries[size_t(at)];
    entry.live = false;
    const Variant oldKey = std::exchange(entry.key, Variant()); // released last, as in setItem
    const Variant oldItem = std::exchange(entry.item, Variant());
    --m_count;
    // Compacts once there are more than 32 slots and fewer than half are live: 40 slots with 19
    // live compacts, 40 with 20 does not.
    if (m_entries.size() > 32 && size_t(m_count) < m_entries.size() / 2)
        compact();
}

// Drops removed entries and rebuilds the index over the new positions.
void Dictionary::compact()
{
    std::vector<Entry> kept;
    kept.reserve(size_t(m_count));
    m_index.clear();
    // Live entries keep their relative order and get new positions 0, 1, 2…, so insertion order
    // survives.
    for (Entry &entry : m_entries) {
        if (entry.live) {
            m_index.insert(entry.hash, qint32(kept.size()),
                           [&kept](qint32 position) { return kept[size_t(position)].hash; });
            kept.push_back(std::move(entry));
        }
    }
    m_entries = std::move(kept);
    m_lastFound = DictionaryIndex::kNotFound;
}

void Dictionary::removeAll()
{
    const std::vector<Entry> old = std::exchange(m_entries, {}); // released last, as in setItem
    m_index.clear();
    m_lastFound = DictionaryIndex::kNotFound;
    m_count = 0;
}

void Dictionary::rename(const Variant &oldKey, const Variant &newKey)
{
    // The old key must exist and the new one must not. Renaming a key to itself, or to a key equal
    // under the current compare, raises DuplicateKey.
    const KeyView oldView = viewOf(oldKey);
    const qint32 at = find(oldView);
    if (at == DictionaryIndex::kNotFound)
        raiseError(ErrorCode::ElementNotFound);
    const KeyView newView = viewOf(newKey);
    if (find(newView) != DictionaryIndex::kNotFound)
        raiseError(ErrorCode::DuplicateKey);
    // The entry keeps its position, so its place in Keys and Items is unchanged; only its index
    // slot moves to the new hash.
    m_index.erase(oldView.hash, at);
    m_lastFound = DictionaryIndex::kNotFound;
    Entry &entry = m_entries[size_t(at)];
    entry.key = newKey; // the view's text now lives in the entry's own key
    entry.hash = newView.hash;
    entry.kind = newView.kind;
    entry.number = newView.number;
    m_index.insert(newView.hash, at, [this](qint32 position) { return m_entries[size_t(position)].hash; });
}

// Live keys only, in insertion order; removed slots are skipped.
std::vector<Variant> Dictionary::keys() const
{
    std::vector<Variant> out;
    out.reserve(size_t(m_count));
    for (const Entry &entry : m_entries) {
        if (entry.live)
            out.push_back(entry.key);
    }
    return out;
}

std::vector<Variant> Dictionary::items() const
{
    std::vector<Variant> out;
    out.reserve(size_t(m_count));
    for (const Entry &entry : m_entries) {
        if (entry.live)
            out.push_back(entry.item);
    }
    return out;
}

// Each call makes a new, empty dictionary in binary compare mode, held by shared ownership.
ObjectRef makeDictionary() { return std::make_shared<Dictionary>(); }

} // namespace vbs
