#include "vbscript/objects/RegExpMatches.h"

#include "vbscript/Coerce.h"
#include "vbscript/objects/MemberName.h"

// A page can give thousands of matches, so these objects dispatch their few
// members directly instead of building a member table each.
namespace vbs {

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

// Count, Item(i) as the default member, and For Each over a fixed list.
class ItemList : public HostObject
{
public:
    ItemList(QString typeName, std::vector<Variant> items)
        : m_typeName(std::move(typeName)), m_items(std::move(items))
    {
    }

    QString typeName() const override { return m_typeName; }
    bool hasMember(const QString &name) const override { return member(name) >= 0; }

    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        const int which = member(name);
        if (which < 0)
            raiseError(ErrorCode::NoSuchMember);
        requireRead(access);
        if (which == 0) {
            requireArgs(args, 0);
            return Variant::fromLong(qint32(m_items.size()));
        }
        requireArgs(args, 1);
        const qint32 i = toLong(args[0]);
        if (i < 0 || i >= qint32(m_items.size()))
            raiseError(ErrorCode::InvalidCall);
        return m_items[size_t(i)];
    }

    std::unique_ptr<Enumerator> enumerate() override { return std::make_unique<ListEnumerator>(m_items); }

private:
    static int member(const QString &name) { return MemberName::indexOf(name, {"Count"_L1, "Item"_L1}, 1); }

    QString m_typeName;
    std::vector<Variant> m_items;
};

class Match : public HostObject
{
public:
    explicit Match(const QRegularExpressionMatch &match)
        : m_match(match)
    {
    }

    QString typeName() const override { return QStringLiteral("IMatch2"); }
    bool hasMember(const QString &name) const override { return member(name) >= 0; }

    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        const int which = member(name);
        if (which < 0)
            raiseError(ErrorCode::NoSuchMember);
        requireRead(access);
        if (which == 3) {
            // m.SubMatches(1): the arguments go to the collection's Item.
            const ObjectRef groups = subMatches();
            if (args.empty())
                return Variant(groups);
            return groups->invoke(QString(), Access::Get, args);
        }
        requireArgs(args, 0);
        switch (which) {
        case 0: return Variant(m_match.captured(0));
        case 1: return Variant::fromLong(qint32(m_match.capturedStart(0)));
        default: return Variant::fromLong(qint32(m_match.capturedLength(0)));
        }
    }

private:
    static int member(const QString &name)
    {
        return MemberName::indexOf(name, {"Value"_L1, "FirstIndex"_L1, "Length"_L1, "SubMatches"_L1}, 0);
    }

    ObjectRef subMatches() const
    {
        std::vector<Variant> groups;
        const int count = m_match.regularExpression().captureCount();
        groups.reserve(size_t(count));
        for (int i = 1; i <= count; ++i) {
            if (m_match.capturedStart(i) < 0)
                groups.emplace_back(); // took no part: Empty
            else
                groups.emplace_back(m_match.captured(i));
        }
        return std::make_shared<ItemList>(QStringLiteral("ISubMatches"), std::move(groups));
    }

    QRegularExpressionMatch m_match;
};

} // namespace

ObjectRef makeMatch(const QRegularExpressionMatch &match) { return std::make_shared<Match>(match); }

ObjectRef makeMatches(std::vector<ObjectRef> matches)
{
    std::vector<Variant> items(matches.begin(), matches.end());
    return std::make_shared<ItemList>(QStringLiteral("IMatchCollection2"), std::move(items));
}

} // namespace vbs
