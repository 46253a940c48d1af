#pragma once

#include "scripthost/dom/DomNode.h"

// The page the browser shows, as `Web.Document`: the document members
// scraping scripts use (body, title, URL, getElementById, all, links, ...)
// on top of the node members of the document itself.
class WebDocument : public DomNode
{
public:
    explicit WebDocument(DomTreeRef tree);

    QString typeName() const override { return QStringLiteral("HTMLDocument"); }

    QString title() const;

protected:
    bool hasOwnMember(const QString &member) const override;
    bool ownInvoke(const QString &member, Access access, vbs::Args args, const vbs::Variant &value,
                   vbs::Variant *result) override;

private:
    std::vector<_xmlNode *> elementsWhere(const std::function<bool(_xmlNode *)> &test) const;
};
