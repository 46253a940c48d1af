/*
 * Runs XPath 1.0 queries with libxml2 over a DomTree and returns the matched nodes as a vector. It
 * also reads the SelectionNamespaces text into the prefix and address pairs that select registers
 * on each query's context.
 */
#include "scripthost/dom/DomXPath.h"

#include "vbscript/ScriptError.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QRegularExpression>

namespace DomXPath {

namespace {

// Errors are reported to the script; libxml2 must not print them.
void ignoreError(void *, const xmlError *) {}

constexpr qint32 kQueryError = qint32(0x80004005); // E_FAIL, what DOMDocument raises

} // namespace

// Creates a fresh XPath context for each call, with the given node as the context node. Results
// that are not node sets, such as numbers, strings or booleans, give an empty vector. The returned
// pointers belong to the tree's document.
std::vector<_xmlNode *> select(const DomTree &tree, _xmlNode *context, const QString &query)
{
    xmlXPathContextPtr xpath = xmlXPathNewContext(tree.doc());
    if (!xpath)
        vbs::raiseError(vbs::ErrorCode::OutOfMemory);
    xpath->error = reinterpret_cast<xmlStructuredErrorFunc>(ignoreError);
    xpath->node = context;
    for (const auto &[prefix, uri] : tree.selectionNamespaces)
        xmlXPathRegisterNs(xpath, BAD_CAST prefix.constData(), BAD_CAST uri.constData());

    const QByteArray expression = query.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.constData(), xpath);
    // The context is freed before throwing, because the exception skips the cleanup below.
    if (!result) {
        xmlXPathFreeContext(xpath);
        throw vbs::ScriptError(kQueryError, QStringLiteral("Invalid query: %1").arg(query));
    }
    std::vector<_xmlNode *> nodes;
    if (result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // Namespace nodes are not real nodes in libxml2.
            if (node && node->type != XML_NAMESPACE_DECL)
                nodes.push_back(node);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(xpath);
    return nodes;
}

// Matches one declaration at a time, anchored at position, and stops when nothing more matches.
// Any text left over that is not whitespace makes the whole call fail, and out is left untouched.
// Example: "xmlns:a='u' junk" gives false, while an empty string gives true and an empty list.
bool parseNamespaces(const QString &declarations, QList<QPair<QByteArray, QByteArray>> *out)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s*xmlns(?::([A-Za-z_][\\w.-]*))?\\s*=\\s*(?:'([^']*)'|\"([^\"]*)\")\\s*"));
    QList<QPair<QByteArray, QByteArray>> found;
    qsizetype position = 0;
    while (position < declarations.size()) {
        const auto match = pattern.match(declarations, position, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
        // A match of length zero would never advance position.
        if (!match.hasMatch() || match.capturedLength() == 0) {
            if (!declarations.mid(position).trimmed().isEmpty())
                return false;
            break;
        }
        // Group 2 holds a single-quoted address and group 3 a double-quoted one; only one of them
        // matched.
        const QString uri = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        // A default namespace cannot be used by XPath 1.0; it is accepted and ignored.
        if (!match.captured(1).isEmpty())
            found.append({match.captured(1).toUtf8(), uri.toUtf8()});
        position = match.capturedEnd();
    }
    *out = found;
    return true;
}

} // namespace DomXPath
