/*
 * Turns libxml2 nodes into the strings scripts read: attribute values, trimmed text, raw text
 * content, browser-style innerText and serialized markup. innerText walks the tree recursively
 * through render and renderChildren, which append to one shared output string. Block elements
 * close the line before and after their children, table cells add tabs, and text is copied as is
 * inside pre or has its whitespace collapsed elsewhere. Markup goes through dump, which writes a
 * node with libxml2's HTML or XML serializer into a temporary buffer and frees it before
 * returning.
 */
#include "scripthost/dom/DomText.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <QSet>

#include <cstring>

namespace DomText {

namespace {

// Elements that start and end a line in innerText; the name must already be lower case, as render
// makes it.
bool isBlock(const QByteArray &name)
{
    static const QSet<QByteArray> blocks = {
        "address", "article", "aside", "blockquote", "center", "dd", "details", "dialog", "div",
        "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4",
        "h5", "h6", "header", "hr", "legend", "li", "main", "nav", "ol", "p", "pre", "section",
        "summary", "table", "tbody", "thead", "tfoot", "tr", "ul", "caption", "option", "body", "html"};
    return blocks.contains(name);
}

// Elements whose whole subtree, text included, is left out of innerText.
bool isHidden(const QByteArray &name)
{
    return name == "script" || name == "style" || name == "head" || name == "noscript"
        || name == "template" || name == "title";
}

// Checking for '\n' also covers a CR LF already written, so nested blocks such as a div inside a
// div give one line break, not two.
void endLine(QString &out)
{
    while (out.endsWith(u' ') || out.endsWith(u'\t'))
        out.chop(1);
    if (!out.isEmpty() && !out.endsWith(u'\n'))
        out += QStringLiteral("\r\n");
}

// Example: appending "  a \n b" to "x" gives "x a b". A run never adds a space at the start of the
// output or after a space, tab or line break. Non-breaking spaces are kept as they are.
void appendCollapsed(QString &out, const QString &text)
{
    for (QChar c : text) {
        if (c.isSpace() && c != QChar::Nbsp) {
            if (!out.isEmpty() && !out.endsWith(u' ') && !out.endsWith(u'\n') && !out.endsWith(u'\t'))
                out += u' ';
        } else {
            out += c;
        }
    }
}

void renderChildren(const xmlNode *node, QString &out, bool preformatted);

// Appends one node's rendering to out; preformatted is inherited by every descendant and is never
// switched off below a pre.
void render(const xmlNode *node, QString &out, bool preformatted)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        const QString text = fromXml(node->content);
        if (preformatted)
            out += text;
        else
            appendCollapsed(out, text);
        return;
    }
    // An entity reference has no text of its own; its children are rendered in its place.
    if (node->type == XML_ENTITY_REF_NODE) {
        renderChildren(node, out, preformatted);
        return;
    }
    // Comments, processing instructions and other node types add nothing.
    if (node->type != XML_ELEMENT_NODE)
        return;
    // Lower-cased so that XML element names in any case match the HTML lists.
    const QByteArray name = QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
    if (isHidden(name))
        return;
    // A br always adds a break, even right after another one, so two br elements leave an empty
    // line.
    if (name == "br") {
        while (out.endsWith(u' '))
            out.chop(1);
        out += QStringLiteral("\r\n");
        return;
    }
    // A tab separates a cell only from text earlier on the same line; the first cell after a line
    // break, or at the very start, gets none. The row ends the line because tr is a block element.
    if (name == "td" || name == "th") {
        if (!out.isEmpty() && !out.endsWith(u'\n')) {
            while (out.endsWith(u' '))
                out.chop(1);
            out += u'\t';
        }
        renderChildren(node, out, preformatted);
        return;
    }
    const bool block = isBlock(name);
    if (block)
        endLine(out);
    renderChildren(node, out, preformatted || name == "pre");
    if (block)
        endLine(out);
}

void renderChildren(const xmlNode *node, QString &out, bool preformatted)
{
    for (const xmlNode *child = node->children; child; child = child->next)
        render(child, out, preformatted);
}

QString dump(const xmlNode *node, bool html)
{
    if (html) {
        // Without formatting, so the markup is the page's own.
        xmlOutputBufferPtr output = xmlAllocOutputBuffer(nullptr);
        htmlNodeDumpFormatOutput(output, node->doc, const_cast<xmlNode *>(node), nullptr, 0);
        xmlOutputBufferFlush(output);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(xmlOutputBufferGetContent(output)),
                                               qsizetype(xmlOutputBufferGetSize(output)));
        xmlOutputBufferClose(output);
        return text;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, const_cast<xmlNode *>(node), 0, 0);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)),
                                           xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

} // namespace

QString fromXml(const unsigned char *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// In an XML document a prefixed name such as "ext:score" is looked up through the namespace its
// prefix is bound to at this node, and an unbound prefix gives a null string. In HTML, or without
// a colon, the whole name is looked up as is.
QString attribute(const _xmlNode *node, const char *name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    xmlChar *value = nullptr;
    const char *colon = strchr(name, ':');
    if (colon && node->doc && node->doc->type != XML_HTML_DOCUMENT_NODE) {
        // "ext:score": the prefix names a namespace declared in scope.
        const QByteArray prefix(name, int(colon - name));
        if (xmlNsPtr ns = xmlSearchNs(node->doc, const_cast<xmlNode *>(node), BAD_CAST prefix.constData()))
            value = xmlGetNsProp(node, BAD_CAST(colon + 1), ns->href);
    } else {
        value = xmlGetProp(node, BAD_CAST name);
    }
    if (!value)
        return {};
    QString text = fromXml(value);
    // Kept non-null, so an attribute that is present but empty can be told apart from a missing
    // one.
    if (text.isNull())
        text = QLatin1String("");
    xmlFree(value);
    return text;
}

// Unlike QString::trimmed, this leaves non-breaking and other Unicode spaces at the ends.
QString xmlTrimmed(const QString &text)
{
    auto isXmlSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isXmlSpace(text[begin]))
        ++begin;
    while (end > begin && isXmlSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString textContent(const _xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    QString text = content ? fromXml(content) : QString(QLatin1String(""));
    xmlFree(content);
    return text;
}

// Only an element's children are rendered, so the element's own block breaks are not added. The
// final trimmed removes the breaks that blocks leave at either end.
QString innerText(const _xmlNode *node)
{
    QString out;
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
        renderChildren(node, out, false);
    else if (node->type == XML_ELEMENT_NODE)
        renderChildren(node, out, QByteArray(reinterpret_cast<const char *>(node->name)).toLower() == "pre");
    else
        render(node, out, false);
    return out.trimmed();
}

// A document has no markup of its own, so its outer markup is the markup of its children.
QString outerMarkup(const _xmlNode *node, bool html)
{
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
        return innerMarkup(node, html);
    return dump(node, html);
}

QString innerMarkup(const _xmlNode *node, bool html)
{
    QString out;
    for (const xmlNode *child = node->children; child; child = child->next)
        out += dump(child, html);
    return out;
}

} // namespace DomText
