/*
 * Holds a list of node pointers copied when the collection is built, plus a cursor used by
 * nextNode, so later tree changes do not alter the list. invoke lowercases the member name and
 * dispatches it. The default member and item pick a node by position or look it up by id or name.
 * tags filters the nodes into a new collection, and nextNode and reset move the cursor. Every
 * member is read-only.
 */
#include "scripthost/dom/DomCollection.h"

#include "scripthost/dom/DomNode.h"
#include "scripthost/dom/DomText.h"

#include "vbscript/Coerce.h"

#include <libxml/tree.h>

DomCollection::DomCollection(DomTreeRef tree, std::vector<_xmlNode *> nodes)
    : m_tree(std::move(tree)), m_nodes(std::move(nodes))
{
}

vbs::ObjectRef DomCollection::make(const DomTreeRef &tree, std::vector<_xmlNode *> nodes)
{
    return std::make_shared<DomCollection>(tree, std::move(nodes));
}

QString DomCollection::typeName() const
{
    return m_tree->isHtml() ? QStringLiteral("HTMLElementCollection") : QStringLiteral("IXMLDOMNodeList");
}

bool DomCollection::hasMember(const QString &name) const
{
    // The empty name is the default member, so list(i) behaves like list.item(i).
    static const QStringList members = {"", "item", "length", "count", "tags", "nameditem", "nextnode", "reset"};
    return members.contains(name.toLower());
}

vbs::Variant DomCollection::invoke(const QString &name, Access access, vbs::Args args, const vbs::Variant &)
{
    if (access == Access::Let || access == Access::Set)
        vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);
    const QString member = name.toLower();
    auto expectArgs = [&](qsizetype min, qsizetype max) {
        if (args.size() < size_t(min) || args.size() > size_t(max))
            vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);
    };
    if (member.isEmpty() || member == u"item") {
        // Calling the default member with no arguments yields the collection itself.
        if (args.empty())
            return vbs::Variant(shared_from_this());
        expectArgs(1, 2);
        return item(args);
    }
    if (member == u"length" || member == u"count") {
        expectArgs(0, 0);
        return vbs::Variant(int(m_nodes.size()));
    }
    if (member == u"nameditem") {
        expectArgs(1, 1);
        return byName(vbs::toString(args[0]));
    }
    if (member == u"tags") {
        expectArgs(1, 1);
        const QString tag = vbs::toString(args[0]);
        std::vector<_xmlNode *> matching;
        for (_xmlNode *node : m_nodes) {
            if (DomNode::matchesTag(node, tag, m_tree->isHtml()))
                matching.push_back(node);
        }
        return vbs::Variant(make(m_tree, std::move(matching)));
    }
    if (member == u"nextnode") {
        expectArgs(0, 0);
        // Returns the node under the cursor and advances the cursor; past the end it returns
        // Nothing and stays there until reset.
        return m_cursor < m_nodes.size() ? DomNode::wrap(m_tree, m_nodes[m_cursor++]) : vbs::Variant::nothing();
    }
    if (member == u"reset") {
        expectArgs(0, 0);
        m_cursor = 0;
        return {};
    }
    vbs::raiseError(vbs::ErrorCode::NoSuchMember);
}

vbs::Variant DomCollection::item(vbs::Args args) const
{
    const vbs::Variant key = vbs::valueOf(args[0]);
    // A string that parses as a number is used as an index, so item("2") is the third node; any
    // other string is matched against id or name.
    if (key.isString() && !vbs::parseNumber(key.asString())) {
        if (args.size() == 2) {
            // item("name", n): the n-th of the elements with that id or name.
            const qint32 index = vbs::toLong(args[1]);
            qint32 seen = 0;
            for (_xmlNode *node : m_nodes) {
                const QString wanted = key.asString();
                if (DomText::attribute(node, "id") == wanted || DomText::attribute(node, "name") == wanted) {
                    // index counts only the matching nodes: item("q", 1) returns the second node
                    // whose id or name is q.
                    if (seen++ == index)
                        return DomNode::wrap(m_tree, node);
                }
            }
            return vbs::Variant::nothing();
        }
        return byName(key.asString());
    }
    const qint32 index = vbs::toLong(key);
    // Out-of-range positions give Nothing rather than an error: with 3 nodes, item(3) and item(-1)
    // both return Nothing.
    if (index < 0 || size_t(index) >= m_nodes.size())
        return vbs::Variant::nothing();
    return DomNode::wrap(m_tree, m_nodes[size_t(index)]);
}

vbs::Variant DomCollection::byName(const QString &name) const
{
    for (_xmlNode *node : m_nodes) {
        if (DomText::attribute(node, "id") == name || DomText::attribute(node, "name") == name)
            return DomNode::wrap(m_tree, node);
    }
    return vbs::Variant::nothing();
}

std::unique_ptr<vbs::Enumerator> DomCollection::enumerate()
{
    std::vector<vbs::Variant> items;
    items.reserve(m_nodes.size());
    for (_xmlNode *node : m_nodes)
        items.push_back(DomNode::wrap(m_tree, node));
    // Wraps every node up front, so For Each does not depend on or move the nextNode cursor.
    return std::make_unique<vbs::ListEnumerator>(std::move(items));
}
