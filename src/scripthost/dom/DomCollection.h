#pragma once

#include "scripthost/dom/DomTree.h"

#include "vbscript/HostObject.h"

#include <vector>

// A list of nodes as scripts see it: HTML collections (all, links,
// getElementsByTagName, children, ...) and DOMDocument node lists (childNodes,
// selectNodes). `length`, `item(i)` (from 0; also by id or name in HTML), the
// default member `list(i)`, For Each, and `nextNode`/`reset` of node lists.
class DomCollection : public vbs::HostObject
{
public:
    DomCollection(DomTreeRef tree, std::vector<_xmlNode *> nodes);

    static vbs::ObjectRef make(const DomTreeRef &tree, std::vector<_xmlNode *> nodes);

    QString typeName() const override;
    bool hasMember(const QString &name) const override;
    vbs::Variant invoke(const QString &name, Access access, vbs::Args args, const vbs::Variant &value) override;
    std::unique_ptr<vbs::Enumerator> enumerate() override;

    const std::vector<_xmlNode *> &nodes() const { return m_nodes; }

private:
    vbs::Variant item(vbs::Args args) const;
    vbs::Variant byName(const QString &name) const;

    DomTreeRef m_tree;
    std::vector<_xmlNode *> m_nodes;
    size_t m_cursor = 0; // nextNode
};
