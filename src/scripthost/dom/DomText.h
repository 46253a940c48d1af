#pragma once

#include <QString>

struct _xmlNode;

// Reading text out of libxml2 nodes the way scripts expect from a browser
// or from DOMDocument.
namespace DomText {

QString fromXml(const unsigned char *text);

// The attribute's value, or a null QString when the node has none.
QString attribute(const _xmlNode *node, const char *name);
// The text without the white space XML knows (space, tab, CR, LF) at its
// ends: what MSXML's `text` gives, of an attribute too (its value stays as
// written in getAttribute, nodeValue and value).
QString xmlTrimmed(const QString &text);
// All text below the node, as it stands in the source (textContent).
QString textContent(const _xmlNode *node);
// The text as a browser renders it (innerText): runs of whitespace become
// one space, block elements and <br> start new lines (CR LF), table cells are
// separated by tabs, and script, style and head content is left out.
QString innerText(const _xmlNode *node);
// The markup of the node itself (outerHTML, xml) or of its children (innerHTML).
QString outerMarkup(const _xmlNode *node, bool html);
QString innerMarkup(const _xmlNode *node, bool html);

} // namespace DomText
