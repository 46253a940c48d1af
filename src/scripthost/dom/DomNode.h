#pragma once

#include "scripthost/dom/DomTree.h"

#include "vbscript/HostObject.h"

#include <vector>

// One node of a parsed page or XML document as scripts see it: the element
// members scraping scripts use (tagName, innerText, innerHTML, href, ...) and
// the node members of DOMDocument (nodeName, text, xml, selectNodes, ...).
// Read-only apart from attributes. Documents derive from it and add their own
// members in front (ownInvoke).
class DomNode : public vbs::HostObject
{
public:
    DomNode(DomTreeRef tree, _xmlNode *node);

    // The script object for a node, Nothing for nullptr.
    static vbs::Variant wrap(const DomTreeRef &tree, _xmlNode *node);

    QString typeName() const override;
    bool hasMember(const QString &name) const override;
    vbs::Variant invoke(const QString &name, Access access, vbs::Args args, const vbs::Variant &value) override;

    const DomTreeRef &tree() const { return m_tree; }
    _xmlNode *node() const { return m_node; }

    // What getElementsByTagName matches: "*" any element; in HTML the name
    // without regard to case, in XML the qualified name exactly.
    static bool matchesTag(const _xmlNode *node, const QString &tag, bool html);
    static std::vector<_xmlNode *> descendants(_xmlNode *node, const QString &tag, bool html);

protected:
    // Documents answer their own members here first; return false when the
    // name is not theirs.
    virtual bool ownInvoke(const QString &member, Access access, vbs::Args args, const vbs::Variant &value,
                           vbs::Variant *result);
    virtual bool hasOwnMember(const QString &member) const;
    void setTree(DomTreeRef tree, _xmlNode *node);

private:
    vbs::Variant nodeName() const;
    vbs::Variant value() const;
    vbs::Variant select(const QString &query, bool single) const;

    DomTreeRef m_tree;
    _xmlNode *m_node;
};
