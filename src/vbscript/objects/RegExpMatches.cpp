#include "vbscript/objects/RegExpMatches.h"

#include "vbscript/Coerce.h"

namespace vbs {

namespace {

// Count, Item(i) as the default member, and For Each over a fixed list.
class ItemList : public SimpleHostObject
{
public:
    ItemList(const QString &typeName, std::vector<Variant> items)
        : SimpleHostObject(typeName), m_items(std::move(items))
    {
        addProperty("Count", [this] { return Variant::fromLong(qint32(m_items.size())); });
        addIndexedProperty("Item", 1, 1, [this](Args a) { return item(a[0]); });
        setDefaultMember("Item");
        setEnumerator([this] { return std::make_unique<ListEnumerator>(m_items); });
    }

private:
    Variant item(const Variant &index) const
    {
        const qint32 i = toLong(index);
        if (i < 0 || i >= qint32(m_items.size()))
            raiseError(ErrorCode::InvalidCall);
        return m_items[size_t(i)];
    }

    std::vector<Variant> m_items;
};

class Match : public SimpleHostObject
{
public:
    explicit Match(const QRegularExpressionMatch &match) : SimpleHostObject("IMatch2")
    {
        m_value = match.captured(0);
        m_firstIndex = qint32(match.capturedStart(0));
        std::vector<Variant> groups;
        for (int i = 1; i <= match.regularExpression().captureCount(); ++i) {
            if (match.capturedStart(i) < 0)
                groups.emplace_back(); // took no part: Empty
            else
                groups.emplace_back(match.captured(i));
        }
        m_subMatches = std::make_shared<ItemList>(QStringLiteral("ISubMatches"), std::move(groups));
        addProperty("Value", [this] { return Variant(m_value); });
        addProperty("FirstIndex", [this] { return Variant::fromLong(m_firstIndex); });
        addProperty("Length", [this] { return Variant::fromLong(qint32(m_value.size())); });
        addProperty("SubMatches", [this] { return Variant(m_subMatches); });
        setDefaultMember("Value");
    }

private:
    QString m_value;
    qint32 m_firstIndex = 0;
    ObjectRef m_subMatches;
};

} // namespace

ObjectRef makeMatch(const QRegularExpressionMatch &match) { return std::make_shared<Match>(match); }

ObjectRef makeMatches(std::vector<ObjectRef> matches)
{
    std::vector<Variant> items(matches.begin(), matches.end());
    return std::make_shared<ItemList>(QStringLiteral("IMatchCollection2"), std::move(items));
}

} // namespace vbs
