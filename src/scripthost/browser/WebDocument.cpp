/*
 * Serves the document-level members that scripts call on the page, such as body, title,
 * getElementById and the all/links/images collections, on top of DomNode's node members.
 * DomNode::invoke passes the lowercased member name to ownInvoke first, and a false return hands
 * the call back to the node members. Element searches walk the parsed tree depth-first in document
 * order through elementsWhere. Each collection member builds a new DomCollection over its matches.
 */
#include "scripthost/browser/WebDocument.h"

#include "scripthost/dom/DomCollection.h"
#include "scripthost/dom/DomText.h"

#include "vbscript/Coerce.h"

#include <libxml/tree.h>

#include <QSet>

namespace {

QByteArray lowerName(const xmlNode *node)
{
    return QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
}

// Pre-order walk below node, which is not tested itself: each element is tested and then its
// subtree is walked, so out ends up in document order.
void collectElements(xmlNode *node, const std::function<bool(xmlNode *)> &test, std::vector<xmlNode *> &out)
{
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (test(child))
            out.push_back(child);
        collectElements(child, test, out);
    }
}

// Names are lowercase because members arrive already lowercased from DomNode::invoke; this one set
// decides both hasOwnMember and whether ownInvoke handles a call.
const QSet<QString> &documentMembers()
{
    static const QSet<QString> members = {"body", "documentelement", "title", "url", "getelementbyid",
                                          "getelementsbyname", "all", "links", "images", "forms",
                                          "anchors", "scripts", "readystate", "charset", "head"};
    return members;
}

} // namespace

WebDocument::WebDocument(DomTreeRef tree)
    : DomNode(tree, reinterpret_cast<_xmlNode *>(tree->doc()))
{
}

std::vector<_xmlNode *> WebDocument::elementsWhere(const std::function<bool(_xmlNode *)> &test) const
{
    std::vector<xmlNode *> found;
    collectElements(node(), test, found);
    return found;
}

QString WebDocument::title() const
{
    const auto titles = descendants(node(), QStringLiteral("title"), true);
    // Uses the first title element anywhere in the document. simplified() trims the text and
    // collapses inner whitespace, so "  My \n Page " becomes "My Page". With no title element the
    // result is an empty string.
    return titles.empty() ? QString() : DomText::textContent(titles.front()).simplified();
}

bool WebDocument::hasOwnMember(const QString &member) const
{
    return documentMembers().contains(member);
}

bool WebDocument::ownInvoke(const QString &member, Access access, vbs::Args args, const vbs::Variant &,
                            vbs::Variant *result)
{
    if (!documentMembers().contains(member))
        return false;
    // Every document member is read-only; assigning one raises a wrong argument count error.
    if (access == Access::Let || access == Access::Set)
        vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);
    const bool byIndex = member == u"all" || member == u"links" || member == u"images" || member == u"forms"
                         || member == u"anchors" || member == u"scripts";
    // getElementById and getElementsByName take exactly one argument, the collection members take
    // zero to two (an index, or a name plus a position), and the rest take none.
    const size_t maxArgs = member == u"getelementbyid" || member == u"getelementsbyname" ? 1 : byIndex ? 2 : 0;
    const size_t minArgs = member == u"getelementbyid" || member == u"getelementsbyname" ? 1 : 0;
    if (args.size() < minArgs || args.size() > maxArgs)
        vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);

    auto ofTag = [](const char *tag) {
        return [tag](xmlNode *n) { return lowerName(n) == tag; };
    };
    std::function<bool(xmlNode *)> test;
    if (member == u"body" || member == u"head") {
        const auto found = descendants(node(), member, true);
        *result = wrap(tree(), found.empty() ? nullptr : found.front());
    } else if (member == u"documentelement") {
        *result = wrap(tree(), tree()->root());
    } else if (member == u"title") {
        *result = vbs::Variant(title());
    } else if (member == u"url") {
        *result = vbs::Variant(tree()->url().toString(QUrl::FullyEncoded));
    } else if (member == u"readystate") {
        *result = vbs::Variant("complete");
    } else if (member == u"charset") {
        *result = vbs::Variant("utf-8");
    } else if (member == u"getelementbyid") {
        // Scans the whole document and returns the first element in document order whose id
        // matches, or Nothing.
        const QString id = vbs::toString(args[0]);
        const auto found = elementsWhere([&](xmlNode *n) { return DomText::attribute(n, "id") == id; });
        *result = wrap(tree(), found.empty() ? nullptr : found.front());
    } else if (member == u"getelementsbyname") {
        const QString name = vbs::toString(args[0]);
        *result = vbs::Variant(DomCollection::make(
            tree(), elementsWhere([&](xmlNode *n) { return DomText::attribute(n, "name") == name; })));
    } else {
        // With arguments, the collection's default member is invoked, so links(0) is the first
        // link and all("q") is the first element whose id or name is q.
        if (member == u"all")
            test = [](xmlNode *) { return true; };
        else if (member == u"links")
            test = [](xmlNode *n) {
                const QByteArray name = lowerName(n);
                // links counts a and area elements only when they carry an href attribute; anchors
                // counts a elements only when they carry a name attribute.
                return (name == "a" || name == "area") && !DomText::attribute(n, "href").isNull();
            };
        else if (member == u"anchors")
            test = [](xmlNode *n) { return lowerName(n) == "a" && !DomText::attribute(n, "name").isNull(); };
        else if (member == u"images")
            test = ofTag("img");
        else if (member == u"forms")
            test = ofTag("form");
        else
            test = ofTag("script");
        auto collection = std::make_shared<DomCollection>(tree(), elementsWhere(test));
        *result = args.empty() ? vbs::Variant(collection)
                               : collection->invoke(QString(), Access::Get, args, vbs::Variant());
    }
    return true;
}
