#include "vbscript/objects/RegExpMatches.h"

#include "vbscript/Coerce.h"
#include "vbscript/objects/MemberName.h"

#include <cstring>

// These objects dispatch their few members directly instead of building a
// member table each.
namespace vbs {

void MatchRecord::add(const Pcre2Pattern &pattern)
{
    const size_t *positions = pattern.positions();
    m_offsets.insert(m_offsets.end(), positions, positions + stride());
}

namespace {

using namespace Qt::Literals::StringLiterals;

// Whether `name` is the member `declared` (ASCII), in any letter case. A
// script nearly always writes it as declared, which one block compare finds.
template <size_t N>
bool isMember(const QString &name, const char16_t (&declared)[N])
{
    constexpr qsizetype length = N - 1;
    if (name.size() != length)
        return false;
    if (std::memcmp(name.constData(), declared, sizeof(char16_t) * length) == 0)
        return true;
    char latin1[length];
    for (qsizetype i = 0; i < length; ++i)
        latin1[i] = char(declared[i]);
    return MemberName::equalsIgnoringCase(name, QLatin1StringView(latin1, length));
}

void requireArgs(Args args, size_t count)
{
    if (args.size() != count)
        raiseError(ErrorCode::WrongArgumentCount);
}

void requireRead(HostObject::Access access)
{
    if (access == HostObject::Access::Let || access == HostObject::Access::Set)
        raiseError(ErrorCode::WrongArgumentCount); // read-only, as on Windows
}

// Count and Item(i) as the default member: the shape of Matches and SubMatches.
int itemListMember(const QString &name) { return MemberName::indexOf(name, {"Count"_L1, "Item"_L1}, 1); }

// The index argument of Item; 5 when out of range.
qint32 itemIndex(Args args, qint32 count)
{
    requireArgs(args, 1);
    const qint32 i = toLong(args[0]);
    if (i < 0 || i >= count)
        raiseError(ErrorCode::InvalidCall);
    return i;
}

// Group i (from 0) of a match: its text, or Empty when it took no part.
Variant group(const MatchRecord &record, qint32 match, int i)
{
    const MatchRecord::Span span = record.span(match, i + 1);
    if (span.start < 0)
        return Variant();
    return Variant(record.text(span));
}

class SubMatches : public HostObject
{
public:
    // `owner` keeps `record` alive.
    SubMatches(ObjectRef owner, const MatchRecord &record, qint32 match)
        : m_owner(std::move(owner)), m_record(record), m_match(match)
    {
    }

    QString typeName() const override { return QStringLiteral("ISubMatches"); }
    bool hasMember(const QString &name) const override { return itemListMember(name) >= 0; }

    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        const int which = itemListMember(name);
        if (which < 0)
            raiseError(ErrorCode::NoSuchMember);
        requireRead(access);
        if (which == 0) {
            requireArgs(args, 0);
            return Variant::fromLong(m_record.groups());
        }
        return group(m_record, m_match, itemIndex(args, m_record.groups()));
    }

    std::unique_ptr<Enumerator> enumerate() override
    {
        std::vector<Variant> groups;
        for (int i = 0; i < m_record.groups(); ++i)
            groups.push_back(group(m_record, m_match, i));
        return std::make_unique<ListEnumerator>(std::move(groups));
    }

private:
    ObjectRef m_owner;
    const MatchRecord &m_record;
    qint32 m_match;
};

enum class MatchMember { Value, FirstIndex, Length, SubMatches, None };

// The member of Match that `name` names; the empty name is Value.
MatchMember matchMember(const QString &name)
{
    switch (name.size()) {
    case 0:
        return MatchMember::Value;
    case 5:
        return isMember(name, u"Value") ? MatchMember::Value : MatchMember::None;
    case 6:
        return isMember(name, u"Length") ? MatchMember::Length : MatchMember::None;
    case 10:
        if (isMember(name, u"SubMatches"))
            return MatchMember::SubMatches;
        return isMember(name, u"FirstIndex") ? MatchMember::FirstIndex : MatchMember::None;
    default:
        return MatchMember::None;
    }
}

class Matches;

// One match of a Matches collection, which holds it (see Matches::item).
// Script values point at it through the collection's control block, so
// shared_from_this() is not available on a Match.
class Match : public HostObject
{
public:
    Match(Matches &owner, qint32 index) : m_owner(&owner), m_index(index) {}

    QString typeName() const override { return QStringLiteral("IMatch2"); }
    bool hasMember(const QString &name) const override { return matchMember(name) != MatchMember::None; }
    Variant invoke(const QString &name, Access access, Args args, const Variant &) override;

private:
    Matches *m_owner;
    qint32 m_index;
};

class Matches : public HostObject
{
public:
    explicit Matches(MatchRecord record) : m_record(std::move(record))
    {
        m_items.reserve(size_t(m_record.count()));
        for (qint32 i = 0; i < m_record.count(); ++i)
            m_items.emplace_back(*this, i);
    }
    Matches(const Matches &) = delete;
    Matches &operator=(const Matches &) = delete;

    const MatchRecord &record() const { return m_record; }

    // Match i as a script value. It shares the collection's lifetime instead
    // of being an allocation of its own, so a page of matches costs one
    // block, and the script sees the same object on every access.
    static ObjectRef item(const std::shared_ptr<Matches> &self, qint32 i)
    {
        return ObjectRef(self, &self->m_items[size_t(i)]);
    }

    QString typeName() const override { return QStringLiteral("IMatchCollection2"); }
    bool hasMember(const QString &name) const override { return itemListMember(name) >= 0; }

    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        const int which = itemListMember(name);
        if (which < 0)
            raiseError(ErrorCode::NoSuchMember);
        requireRead(access);
        if (which == 0) {
            requireArgs(args, 0);
            return Variant::fromLong(m_record.count());
        }
        return Variant(item(self(), itemIndex(args, m_record.count())));
    }

    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<Walk>(self()); }

    std::shared_ptr<Matches> self() { return std::static_pointer_cast<Matches>(shared_from_this()); }

private:
    // For Each over the matches.
    class Walk : public Enumerator
    {
    public:
        explicit Walk(std::shared_ptr<Matches> matches) : m_matches(std::move(matches)) {}
        bool next(Variant &out) override
        {
            if (m_next >= m_matches->m_record.count())
                return false;
            out = Variant(item(m_matches, m_next++));
            return true;
        }

    private:
        std::shared_ptr<Matches> m_matches;
        qint32 m_next = 0;
    };

    MatchRecord m_record;
    std::vector<Match> m_items;
};

Variant Match::invoke(const QString &name, Access access, Args args, const Variant &)
{
    const MatchMember which = matchMember(name);
    if (which == MatchMember::None)
        raiseError(ErrorCode::NoSuchMember);
    requireRead(access);
    const MatchRecord &record = m_owner->record();
    if (which == MatchMember::SubMatches) {
        // m.SubMatches(1) reads the group straight away.
        if (args.empty())
            return Variant(std::make_shared<SubMatches>(m_owner->self(), record, m_index));
        return group(record, m_index, itemIndex(args, record.groups()));
    }
    requireArgs(args, 0);
    const MatchRecord::Span span = record.span(m_index, 0);
    switch (which) {
    case MatchMember::Value: return Variant(record.text(span));
    case MatchMember::FirstIndex: return Variant::fromLong(qint32(span.start));
    default: return Variant::fromLong(qint32(span.end - span.start));
    }
}

} // namespace

ObjectRef makeMatches(MatchRecord record)
{
    return std::make_shared<Matches>(std::move(record));
}

} // namespace vbs
