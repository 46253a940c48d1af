/*
 * Exposes one libxml node to scripts as an HTML or XML DOM node, and its behaviour depends on
 * whether its tree is HTML. invoke lowercases the member name and tries three sources in order:
 * the subclass hook ownInvoke, the attribute-backed properties in attributeProperties, and the
 * named members in memberTable. Any other name raises NoSuchMember. Node results go through wrap,
 * which creates a new DomNode for each call that shares the tree reference. Node lists go through
 * DomCollection. Only attribute properties and value accept assignment, and those writes change
 * attributes in the underlying tree.
 */
#include "scripthost/dom/DomNode.h"

#include "scripthost/dom/DomCollection.h"
#include "scripthost/dom/DomText.h"
#include "scripthost/dom/DomXPath.h"

#include "vbscript/Coerce.h"

#include <libxml/tree.h>

#include <QHash>

namespace {

enum class Member {
    NodeName, NodeType, NodeValue, NodeTypeString, BaseName, Prefix, NamespaceUri,
    ParentNode, ParentElement, ChildNodes, Children, FirstChild, LastChild, NextSibling,
    PreviousSibling, HasChildNodes, GetElementsByTagName, GetAttribute, SetAttribute,
    HasAttribute, RemoveAttribute, TextContent, Text, InnerText, InnerHtml, OuterHtml, Xml,
    Href, Src, Action, Value, All, Rows, Cells, SelectNodes, SelectSingleNode,
    AttributeProperty,
};

const QHash<QString, Member> &memberTable()
{
    // Keys are lowercase because invoke lowercases names before the lookup. Several names share
    // one member: tagName shares with nodeName, localName with baseName, and outerText with
    // innerText.
    static const QHash<QString, Member> table = {
        {"nodename", Member::NodeName}, {"tagname", Member::NodeName},
        {"nodetype", Member::NodeType}, {"nodevalue", Member::NodeValue},
        {"nodetypestring", Member::NodeTypeString}, {"basename", Member::BaseName},
        {"localname", Member::BaseName}, {"prefix", Member::Prefix},
        {"namespaceuri", Member::NamespaceUri}, {"parentnode", Member::ParentNode},
        {"parentelement", Member::ParentElement}, {"childnodes", Member::ChildNodes},
        {"children", Member::Children}, {"firstchild", Member::FirstChild},
        {"lastchild", Member::LastChild}, {"nextsibling", Member::NextSibling},
        {"previoussibling", Member::PreviousSibling}, {"haschildnodes", Member::HasChildNodes},
        {"getelementsbytagname", Member::GetElementsByTagName},
        {"getattribute", Member::GetAttribute}, {"setattribute", Member::SetAttribute},
        {"hasattribute", Member::HasAttribute}, {"removeattribute", Member::RemoveAttribute},
        {"textcontent", Member::TextContent}, {"text", Member::Text},
        {"innertext", Member::InnerText}, {"outertext", Member::InnerText},
        {"innerhtml", Member::InnerHtml}, {"outerhtml", Member::OuterHtml}, {"xml", Member::Xml},
        {"href", Member::Href}, {"src", Member::Src}, {"action", Member::Action},
        {"value", Member::Value}, {"all", Member::All}, {"rows", Member::Rows},
        {"cells", Member::Cells}, {"selectnodes", Member::SelectNodes},
        {"selectsinglenode", Member::SelectSingleNode},
    };
    return table;
}

// Element properties that read (and write) one attribute; "" when it is missing.
const QHash<QString, QByteArray> &attributeProperties()
{
    // Maps each script property to the attribute it stands for; className maps to class and
    // htmlFor maps to for, while the rest keep their own name.
    static const QHash<QString, QByteArray> table = {
        {"id", "id"}, {"classname", "class"}, {"name", "name"}, {"title", "title"},
        {"type", "type"}, {"alt", "alt"}, {"rel", "rel"}, {"target", "target"},
        {"method", "method"}, {"content", "content"}, {"htmlfor", "for"}, {"lang", "lang"},
        {"colspan", "colspan"}, {"width", "width"}, {"height", "height"},
    };
    return table;
}

QByteArray lowerName(const xmlNode *node)
{
    return QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
}

bool isElement(const xmlNode *node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

bool isDocument(const xmlNode *node)
{
    // libxml gives HTML documents a type of their own, so both document types are checked.
    return node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE);
}

std::vector<xmlNode *> childList(xmlNode *node, bool elementsOnly)
{
    std::vector<xmlNode *> children;
    // In libxml an attribute's children hold its value text, so attributes report no children.
    if (node->type == XML_ATTRIBUTE_NODE)
        return children;
    for (xmlNode *child = node->children; child; child = child->next) {
        // DTD nodes are left out of full child lists, so a doctype never shows up in childNodes,
        // firstChild or hasChildNodes.
        if (elementsOnly ? isElement(child) : child->type != XML_DTD_NODE)
            children.push_back(child);
    }
    return children;
}

void collectDescendants(xmlNode *node, const QString &tag, bool html, std::vector<xmlNode *> &out)
{
    // Pre-order walk over element descendants only, excluding node itself, so matches come out in
    // document order.
    for (xmlNode *child = node->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        if (DomNode::matchesTag(child, tag, html))
            out.push_back(child);
        collectDescendants(child, tag, html, out);
    }
}

// The rows of a table, not those of tables nested inside it.
void collectRows(xmlNode *node, std::vector<xmlNode *> &out)
{
    // Recurses through wrappers such as tbody and thead, but not into a nested table or into a row
    // it has found. table > tbody > tr > td > table > tr therefore yields one row.
    for (xmlNode *child = node->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        const QByteArray name = lowerName(child);
        if (name == "tr")
            out.push_back(child);
        else if (name != "table")
            collectRows(child, out);
    }
}

vbs::Variant textOrEmpty(const QString &text)
{
    // Turns a null string, as returned for a missing attribute, into an empty string, so scripts
    // read "".
    return vbs::Variant(text.isNull() ? QString(QLatin1String("")) : text);
}

} // namespace

DomNode::DomNode(DomTreeRef tree, _xmlNode *node) : m_tree(std::move(tree)), m_node(node) {}

vbs::Variant DomNode::wrap(const DomTreeRef &tree, _xmlNode *node)
{
    // A null node becomes Nothing, so lookups that find nothing can be passed straight through.
    // Otherwise each call creates a new wrapper object.
    if (!node)
        return vbs::Variant::nothing();
    return vbs::Variant(std::make_shared<DomNode>(tree, node));
}

void DomNode::setTree(DomTreeRef tree, _xmlNode *node)
{
    m_tree = std::move(tree);
    m_node = node;
}

QString DomNode::typeName() const
{
    // In HTML, any node other than an element, text or comment is named HTMLDocument, and that
    // includes attributes.
    if (m_tree->isHtml()) {
        switch (m_node->type) {
        case XML_ELEMENT_NODE: return QStringLiteral("HTMLElement");
        case XML_TEXT_NODE: return QStringLiteral("HTMLDOMTextNode");
        case XML_COMMENT_NODE: return QStringLiteral("HTMLCommentElement");
        default: return QStringLiteral("HTMLDocument");
        }
    }
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return QStringLiteral("IXMLDOMElement");
    case XML_TEXT_NODE: return QStringLiteral("IXMLDOMText");
    case XML_ATTRIBUTE_NODE: return QStringLiteral("IXMLDOMAttribute");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("IXMLDOMCDATASection");
    case XML_COMMENT_NODE: return QStringLiteral("IXMLDOMComment");
    default: return QStringLiteral("DOMDocument");
    }
}

bool DomNode::hasOwnMember(const QString &) const
{
    return false;
}

bool DomNode::ownInvoke(const QString &, Access, vbs::Args, const vbs::Variant &, vbs::Variant *)
{
    return false;
}

bool DomNode::hasMember(const QString &name) const
{
    const QString member = name.toLower();
    return hasOwnMember(member) || memberTable().contains(member) || attributeProperties().contains(member);
}

bool DomNode::matchesTag(const _xmlNode *node, const QString &tag, bool html)
{
    if (!isElement(node))
        return false;
    // "*" matches every element in both modes.
    if (tag == u"*")
        return true;
    if (html)
        return tag.compare(DomText::fromXml(node->name), Qt::CaseInsensitive) == 0;
    QString qualified = DomText::fromXml(node->name);
    if (node->ns && node->ns->prefix)
        qualified = DomText::fromXml(node->ns->prefix) + u':' + qualified;
    // XML compares the prefixed name exactly: an element written x:item matches "x:item" but not
    // "item" or "X:item".
    return qualified == tag;
}

std::vector<_xmlNode *> DomNode::descendants(_xmlNode *node, const QString &tag, bool html)
{
    std::vector<xmlNode *> found;
    collectDescendants(node, tag, html, found);
    return found;
}

vbs::Variant DomNode::nodeName() const
{
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: {
        QString name = DomText::fromXml(m_node->name);
        // HTML element and attribute names come back uppercase, so div is returned as DIV.
        if (m_tree->isHtml())
            return vbs::Variant(name.toUpper());
        if (m_node->ns && m_node->ns->prefix)
            name = DomText::fromXml(m_node->ns->prefix) + u':' + name;
        return vbs::Variant(name);
    }
    case XML_TEXT_NODE: return vbs::Variant("#text");
    case XML_CDATA_SECTION_NODE: return vbs::Variant("#cdata-section");
    case XML_COMMENT_NODE: return vbs::Variant("#comment");
    case XML_PI_NODE: return vbs::Variant(DomText::fromXml(m_node->name));
    // Document nodes and any type not listed above report #document.
    default: return vbs::Variant("#document");
    }
}

vbs::Variant DomNode::value() const
{
    // An attribute's value is its nodeValue, exactly as written.
    if (m_node->type == XML_ATTRIBUTE_NODE)
        return vbs::Variant(DomText::textContent(m_node));
    if (!isElement(m_node))
        return vbs::Variant("");
    const QByteArray name = lowerName(m_node);
    // A textarea's value is its content, not a value attribute.
    if (name == "textarea")
        return vbs::Variant(DomText::textContent(m_node));
    if (name == "option") {
        const QString value = DomText::attribute(m_node, "value");
        // An option without a value attribute falls back to its visible text.
        return vbs::Variant(value.isNull() ? DomText::innerText(m_node) : value);
    }
    if (name == "select") {
        // Options are searched at any depth, so options inside an optgroup count too. The first
        // option with a selected attribute wins; otherwise the first option is used, and with no
        // options the value is an empty string.
        const auto options = descendants(m_node, QStringLiteral("option"), true);
        for (xmlNode *option : options) {
            if (!DomText::attribute(option, "selected").isNull())
                return DomNode(m_tree, option).value();
        }
        return options.empty() ? vbs::Variant("") : DomNode(m_tree, options.front()).value();
    }
    // Other elements read their value attribute, which is empty when missing.
    return textOrEmpty(DomText::attribute(m_node, "value"));
}

vbs::Variant DomNode::select(const QString &query, bool single) const
{
    // DomXPath evaluates the query relative to this node; in single mode the result is the first
    // hit or Nothing.
    const auto nodes = DomXPath::select(*m_tree, m_node, query);
    if (single)
        return nodes.empty() ? vbs::Variant::nothing() : wrap(m_tree, nodes.front());
    return vbs::Variant(DomCollection::make(m_tree, nodes));
}

vbs::Variant DomNode::invoke(const QString &name, Access access, vbs::Args args, const vbs::Variant &assigned)
{
    const QString member = name.toLower();
    vbs::Variant result;
    // Subclasses such as WebDocument get the first chance at every member and can shadow node
    // members.
    if (ownInvoke(member, access, args, assigned, &result))
        return result;

    const bool assigning = access == Access::Let || access == Access::Set;
    auto expectArgs = [&](size_t min, size_t max) {
        if (args.size() < min || args.size() > max)
            vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);
    };
    const bool html = m_tree->isHtml();

    const auto attributeProperty = attributeProperties().constFind(member);
    if (attributeProperty != attributeProperties().cend()) {
        // Attribute properties take no arguments. Writes to non-element nodes are ignored, and
        // reading a missing attribute gives an empty string.
        expectArgs(0, 0);
        if (assigning) {
            if (isElement(m_node))
                xmlSetProp(m_node, BAD_CAST attributeProperty->constData(), BAD_CAST vbs::toString(assigned).toUtf8().constData());
            return {};
        }
        return textOrEmpty(DomText::attribute(m_node, attributeProperty->constData()));
    }

    const auto found = memberTable().constFind(member);
    if (found == memberTable().cend())
        vbs::raiseError(vbs::ErrorCode::NoSuchMember);
    const Member which = *found;

    // Among the named members only value can be assigned; assigning any other one raises a wrong
    // argument count error.
    if (assigning && which != Member::Value)
        vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);

    switch (which) {
    case Member::NodeName:
        expectArgs(0, 0);
        return nodeName();
    case Member::NodeType:
        expectArgs(0, 0);
        // libxml's numbers for element, attribute, text, CDATA, PI and comment nodes match the DOM
        // nodeType values. Its HTML document type does not, so both document types report 9.
        return vbs::Variant(isDocument(m_node) ? 9 : int(m_node->type));
    case Member::NodeTypeString: {
        expectArgs(0, 0);
        static const QHash<int, QString> names = {
            {XML_ELEMENT_NODE, "element"}, {XML_ATTRIBUTE_NODE, "attribute"}, {XML_TEXT_NODE, "text"},
            {XML_CDATA_SECTION_NODE, "cdatasection"}, {XML_COMMENT_NODE, "comment"},
            {XML_PI_NODE, "processinginstruction"}};
        // Types missing from the table give an empty string.
        return vbs::Variant(isDocument(m_node) ? QStringLiteral("document") : names.value(m_node->type));
    }
    case Member::NodeValue:
        expectArgs(0, 0);
        if (m_node->type == XML_TEXT_NODE || m_node->type == XML_CDATA_SECTION_NODE
            || m_node->type == XML_COMMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE
            || m_node->type == XML_PI_NODE)
            return vbs::Variant(DomText::textContent(m_node));
        // Elements and documents have no nodeValue and return Null.
        return vbs::Variant::null();
    case Member::BaseName:
        expectArgs(0, 0);
        return isElement(m_node) || m_node->type == XML_ATTRIBUTE_NODE ? vbs::Variant(DomText::fromXml(m_node->name))
                                                                       : vbs::Variant("");
    case Member::Prefix:
        expectArgs(0, 0);
        // Nodes without a namespace, and nodes that are neither elements nor attributes, give an
        // empty string; textOrEmpty turns a null prefix into an empty string.
        return vbs::Variant((isElement(m_node) || m_node->type == XML_ATTRIBUTE_NODE) && m_node->ns
                                ? textOrEmpty(DomText::fromXml(m_node->ns->prefix))
                                : vbs::Variant(""));
    case Member::NamespaceUri:
        expectArgs(0, 0);
        return (isElement(m_node) || m_node->type == XML_ATTRIBUTE_NODE) && m_node->ns
                   ? textOrEmpty(DomText::fromXml(m_node->ns->href))
                   : vbs::Variant("");
    case Member::ParentNode:
        expectArgs(0, 0);
        if (isDocument(m_node))
            return vbs::Variant::nothing();
        // Attributes report no parent, even though libxml links each attribute to its element.
        return wrap(m_tree, m_node->type == XML_ATTRIBUTE_NODE ? nullptr : m_node->parent);
    case Member::ParentElement:
        expectArgs(0, 0);
        // Only an element parent counts, so the root element, whose parent is the document, gives
        // Nothing.
        return wrap(m_tree, isElement(m_node->parent) ? m_node->parent : nullptr);
    case Member::ChildNodes:
        expectArgs(0, 1);
        if (args.size() == 1) {
            const auto list = childList(m_node, false);
            // childNodes(i) indexes the same list directly; negative or out-of-range positions
            // give Nothing.
            const qint32 index = vbs::toLong(args[0]);
            return index >= 0 && size_t(index) < list.size() ? wrap(m_tree, list[size_t(index)]) : vbs::Variant::nothing();
        }
        return vbs::Variant(DomCollection::make(m_tree, childList(m_node, false)));
    case Member::Children:
        expectArgs(0, 1);
        if (args.size() == 1) {
            const auto list = childList(m_node, true);
            const qint32 index = vbs::toLong(args[0]);
            return index >= 0 && size_t(index) < list.size() ? wrap(m_tree, list[size_t(index)]) : vbs::Variant::nothing();
        }
        return vbs::Variant(DomCollection::make(m_tree, childList(m_node, true)));
    case Member::FirstChild:
    case Member::LastChild: {
        expectArgs(0, 0);
        const auto list = childList(m_node, false);
        if (list.empty())
            return vbs::Variant::nothing();
        return wrap(m_tree, which == Member::FirstChild ? list.front() : list.back());
    }
    case Member::NextSibling:
    case Member::PreviousSibling: {
        expectArgs(0, 0);
        if (isDocument(m_node) || m_node->type == XML_ATTRIBUTE_NODE)
            return vbs::Variant::nothing();
        xmlNode *sibling = which == Member::NextSibling ? m_node->next : m_node->prev;
        // Doctype nodes are skipped, so nextSibling and previousSibling agree with childNodes.
        while (sibling && sibling->type == XML_DTD_NODE)
            sibling = which == Member::NextSibling ? sibling->next : sibling->prev;
        return wrap(m_tree, sibling);
    }
    case Member::HasChildNodes:
        expectArgs(0, 0);
        return vbs::Variant(!childList(m_node, false).empty());
    case Member::GetElementsByTagName:
        expectArgs(1, 1);
        // Searches descendants only, never this node itself; "*" returns every descendant element.
        return vbs::Variant(DomCollection::make(m_tree, descendants(m_node, vbs::toString(args[0]), html)));
    case Member::GetAttribute: {
        expectArgs(1, 2);
        QString attributeName = vbs::toString(args[0]);
        // In HTML the name is lowercased and "classname" is accepted for class. A missing
        // attribute gives Null, unlike the attribute properties, which return an empty string.
        if (html)
            attributeName = attributeName.toLower();
        if (attributeName == u"classname")
            attributeName = QStringLiteral("class");
        const QString text = DomText::attribute(m_node, attributeName.toUtf8().constData());
        return text.isNull() ? vbs::Variant::null() : vbs::Variant(text);
    }
    case Member::HasAttribute:
        expectArgs(1, 1);
        // Lowercases the name in HTML, like getAttribute, but without the classname alias.
        return vbs::Variant(!DomText::attribute(m_node, (html ? vbs::toString(args[0]).toLower() : vbs::toString(args[0])).toUtf8().constData()).isNull());
    case Member::SetAttribute:
        expectArgs(2, 3);
        if (isElement(m_node)) {
            const QString attributeName = html ? vbs::toString(args[0]).toLower() : vbs::toString(args[0]);
            // xmlSetProp creates the attribute or replaces its value; on non-element nodes nothing
            // is written.
            xmlSetProp(m_node, BAD_CAST attributeName.toUtf8().constData(), BAD_CAST vbs::toString(args[1]).toUtf8().constData());
        }
        return {};
    case Member::RemoveAttribute:
        expectArgs(1, 2);
        if (isElement(m_node)) {
            const QString attributeName = html ? vbs::toString(args[0]).toLower() : vbs::toString(args[0]);
            // A missing attribute is left alone; xmlRemoveProp unlinks and frees the one that was
            // found.
            if (xmlAttrPtr attribute = xmlHasProp(m_node, BAD_CAST attributeName.toUtf8().constData()))
                xmlRemoveProp(attribute);
        }
        return {};
    case Member::TextContent:
        expectArgs(0, 0);
        return vbs::Variant(DomText::textContent(m_node));
    case Member::Text:
        expectArgs(0, 0);
        // XML text is trimmed by DomText::xmlTrimmed, while HTML returns the raw text content.
        return vbs::Variant(html ? DomText::textContent(m_node) : DomText::xmlTrimmed(DomText::textContent(m_node)));
    case Member::InnerText:
        expectArgs(0, 0);
        return vbs::Variant(html ? DomText::innerText(m_node) : DomText::textContent(m_node));
    case Member::InnerHtml:
        expectArgs(0, 0);
        return vbs::Variant(DomText::innerMarkup(m_node, html));
    case Member::OuterHtml:
    case Member::Xml:
        expectArgs(0, 0);
        return vbs::Variant(DomText::outerMarkup(m_node, html));
    case Member::Href:
    case Member::Src:
    case Member::Action: {
        expectArgs(0, 0);
        const char *attributeName = which == Member::Href ? "href" : which == Member::Src ? "src" : "action";
        const QString reference = DomText::attribute(m_node, attributeName);
        // The attribute text goes through the tree's resolve; a missing attribute gives an empty
        // string.
        return vbs::Variant(reference.isNull() ? QString(QLatin1String("")) : m_tree->resolve(reference));
    }
    case Member::Value:
        expectArgs(0, 0);
        // Writing sets the value attribute, on elements only; reading goes through value() and its
        // per-tag rules.
        if (assigning) {
            if (isElement(m_node))
                xmlSetProp(m_node, BAD_CAST "value", BAD_CAST vbs::toString(assigned).toUtf8().constData());
            return {};
        }
        return value();
    case Member::All:
        expectArgs(0, 1);
        if (args.size() == 1) {
            vbs::Variant index = args[0];
            // all(x) runs the default member of a temporary collection of all descendants. all(2)
            // is therefore the third descendant element, and all("q") is the first one with id or
            // name q.
            return DomCollection(m_tree, descendants(m_node, QStringLiteral("*"), html)).invoke(QString(), Access::Get, vbs::Args(&index, 1), vbs::Variant());
        }
        return vbs::Variant(DomCollection::make(m_tree, descendants(m_node, QStringLiteral("*"), html)));
    case Member::Rows: {
        expectArgs(0, 0);
        std::vector<xmlNode *> rows;
        collectRows(m_node, rows);
        return vbs::Variant(DomCollection::make(m_tree, rows));
    }
    case Member::Cells: {
        expectArgs(0, 0);
        std::vector<xmlNode *> cells;
        // Only direct td and th children count, so the cells of a nested table are not included.
        for (xmlNode *child : childList(m_node, true)) {
            const QByteArray name = lowerName(child);
            if (name == "td" || name == "th")
                cells.push_back(child);
        }
        return vbs::Variant(DomCollection::make(m_tree, cells));
    }
    case Member::SelectNodes:
    case Member::SelectSingleNode:
        expectArgs(1, 1);
        return select(vbs::toString(args[0]), which == Member::SelectSingleNode);
    case Member::AttributeProperty:
        break;
    }
    vbs::raiseError(vbs::ErrorCode::NoSuchMember);
}
