#include "vbscript/objects/RegExpMatches.h"

#include "vbscript/Coerce.h"
#include "vbscript/objects/MemberName.h"

// These objects dispatch their few members directly instead of building a
// member table each.
namespace vbs {

void MatchRecord::add(const QRegularExpressionMatch &match)
{
    for (int g = 0; g <= m_groups; ++g) {
        m_offsets.push_back(match.capturedStart(g));
        m_offsets.push_back(match.capturedEnd(g));
    }
}

namespace {

using namespace Qt::Literals::StringLiterals;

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

class SubMatches : public HostObject
{
public:
    SubMatches(std::shared_ptr<const MatchRecord> record, qint32 match)
        : m_record(std::move(record)), m_match(match)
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
            return Variant::fromLong(m_record->groups());
        }
        return group(m_record, m_match, itemIndex(args, m_record->groups()));
    }

    std::unique_ptr<Enumerator> enumerate() override
    {
        std::vector<Variant> groups;
        for (int i = 0; i < m_record->groups(); ++i)
            groups.push_back(group(m_record, m_match, i));
        return std::make_unique<ListEnumerator>(std::move(groups));
    }

    // Group i (from 0) of a match: its text, or Empty when it took no part.
    static Variant group(const std::shared_ptr<const MatchRecord> &record, qint32 match, int i)
    {
        if (record->start(match, i + 1) < 0)
            return Variant();
        return Variant(record->text(match, i + 1));
    }

private:
    std::shared_ptr<const MatchRecord> m_record;
    qint32 m_match;
};

class Match : public HostObject
{
public:
    Match(std::shared_ptr<const MatchRecord> record, qint32 match) : m_record(std::move(record)), m_match(match) {}

    QString typeName() const override { return QStringLiteral("IMatch2"); }
    bool hasMember(const QString &name) const override { return member(name) >= 0; }

    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        const int which = member(name);
        if (which < 0)
            raiseError(ErrorCode::NoSuchMember);
        requireRead(access);
        if (which == 3) {
            // m.SubMatches(1) reads the group straight away.
            if (args.empty())
                return Variant(std::make_shared<SubMatches>(m_record, m_match));
            return SubMatches::group(m_record, m_match, itemIndex(args, m_record->groups()));
        }
        requireArgs(args, 0);
        const qsizetype start = m_record->start(m_match, 0);
        switch (which) {
        case 0: return Variant(m_record->text(m_match, 0));
        case 1: return Variant::fromLong(qint32(start));
        default: return Variant::fromLong(qint32(m_record->end(m_match, 0) - start));
        }
    }

private:
    static int member(const QString &name)
    {
        return MemberName::indexOf(name, {"Value"_L1, "FirstIndex"_L1, "Length"_L1, "SubMatches"_L1}, 0);
    }

    std::shared_ptr<const MatchRecord> m_record;
    qint32 m_match;
};

class Matches : public HostObject
{
public:
    explicit Matches(std::shared_ptr<const MatchRecord> record)
        : m_record(std::move(record)), m_made(size_t(m_record->count()))
    {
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
            return Variant::fromLong(m_record->count());
        }
        return Variant(match(itemIndex(args, m_record->count())));
    }

    std::unique_ptr<Enumerator> enumerate() override
    {
        return std::make_unique<Walk>(std::static_pointer_cast<Matches>(shared_from_this()));
    }

private:
    // For Each over the matches, making each Match as it is reached.
    class Walk : public Enumerator
    {
    public:
        explicit Walk(std::shared_ptr<Matches> matches) : m_matches(std::move(matches)) {}
        bool next(Variant &out) override
        {
            if (m_next >= m_matches->m_record->count())
                return false;
            out = Variant(m_matches->match(m_next++));
            return true;
        }

    private:
        std::shared_ptr<Matches> m_matches;
        qint32 m_next = 0;
    };

    // Match i, made once: the script sees the same object every time.
    const ObjectRef &match(qint32 i)
    {
        ObjectRef &made = m_made[size_t(i)];
        if (!made)
            made = std::make_shared<Match>(m_record, i);
        return made;
    }

    std::shared_ptr<const MatchRecord> m_record;
    std::vector<ObjectRef> m_made;
};

} // namespace

ObjectRef makeMatches(std::shared_ptr<const MatchRecord> record)
{
    return std::make_shared<Matches>(std::move(record));
}

} // namespace vbs
