#pragma once

#include "scripthost/dom/DomTree.h"

#include <QString>
#include <vector>

// XPath 1.0 queries over a tree, with the prefixes the document declares in
// its SelectionNamespaces. A query that does not parse raises a script error.
namespace DomXPath {

std::vector<_xmlNode *> select(const DomTree &tree, _xmlNode *context, const QString &query);

// Reads "xmlns:a='uri' xmlns:b=\"uri2\"" into prefix and address pairs;
// false when the text is not of that form.
bool parseNamespaces(const QString &declarations, QList<QPair<QByteArray, QByteArray>> *out);

} // namespace DomXPath
