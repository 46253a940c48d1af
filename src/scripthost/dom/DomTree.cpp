/*
 * Owns one libxml2 document, built from HTML or XML text, and frees it in its destructor, so any
 * node taken from it is valid only while the DomTree lives. parseHtml always returns a tree,
 * falling back to a minimal page when parsing fails. parseXml returns nullptr and fills the
 * DomParseError instead. baseUrl and resolve make relative references absolute, using the page's
 * first base element or else the page address.
 */
#include "scripthost/dom/DomTree.h"

#include "scripthost/dom/DomText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// Searches depth-first in document order through node, its following siblings and all their
// descendants, and returns the first element whose name matches without regard to case.
_xmlNode *findElement(_xmlNode *node, const char *name)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcasecmp(node->name, BAD_CAST name) == 0)
            return node;
        if (_xmlNode *found = findElement(node->children, name))
            return found;
    }
    return nullptr;
}

} // namespace

DomTree::DomTree(_xmlDoc *doc, Kind kind, QUrl url) : m_doc(doc), m_kind(kind), m_url(std::move(url)) {}

DomTree::~DomTree()
{
    xmlFreeDoc(m_doc);
}

std::shared_ptr<DomTree> DomTree::parseHtml(const QString &html, const QUrl &url)
{
    // The text is already decoded; libxml2 gets UTF-8 and is told so, so a
    // <meta charset> in the page cannot make it decode a second time.
    QByteArray bytes = html.toUtf8();
    // Empty or whitespace-only input gets a skeleton page, so root() and the head and body
    // elements exist.
    if (bytes.trimmed().isEmpty())
        bytes = "<html><head></head><body></body></html>";
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    // The page address is handed to libxml2 as the document's URL.
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), url.toString().toUtf8().constData(),
                                    "UTF-8", options);
    // 26 is the byte length of the fallback literal.
    if (!doc)
        doc = htmlReadMemory("<html><body></body></html>", 26, nullptr, "UTF-8", options);
    return std::shared_ptr<DomTree>(new DomTree(doc, Kind::Html, url));
}

std::shared_ptr<DomTree> DomTree::emptyXml()
{
    return std::shared_ptr<DomTree>(new DomTree(xmlNewDoc(BAD_CAST "1.0"), Kind::Xml, QUrl()));
}

std::shared_ptr<DomTree> DomTree::parseXml(const QByteArray &xml, DomParseError *error, XmlOptions xmlOptions)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        *error = {1, QStringLiteral("Out of memory"), 0, 0};
        return nullptr;
    }
    // NONET and no NOENT/DTDLOAD: nothing outside the text is ever read.
    // NOBLANKS drops whitespace between elements, as DOMDocument does unless
    // told to preserve it, so childNodes holds only the elements.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (!xmlOptions.preserveWhiteSpace)
        options |= XML_PARSE_NOBLANKS;
    if (xmlOptions.forceUtf8)
        options |= XML_PARSE_IGNORE_ENC;
    xmlDocPtr doc = xmlCtxtReadMemory(context, xml.constData(), int(xml.size()), nullptr,
                                      xmlOptions.forceUtf8 ? "UTF-8" : nullptr, options);
    // The error code falls back to XML_ERR_DOCUMENT_EMPTY when libxml2 recorded no error, for
    // example for empty input. The column comes from the error's int2 field.
    if (!doc || !context->wellFormed) {
        const xmlError *last = xmlCtxtGetLastError(context);
        error->code = last && last->code ? last->code : XML_ERR_DOCUMENT_EMPTY;
        error->reason = last && last->message ? QString::fromUtf8(last->message).trimmed()
                                              : QStringLiteral("The document is empty.");
        error->line = last ? last->line : 0;
        error->column = last ? last->int2 : 0;
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(context);
        return nullptr;
    }
    // On success the error is reset to its defaults, so its code reads 0.
    xmlFreeParserCtxt(context);
    *error = {};
    return std::shared_ptr<DomTree>(new DomTree(doc, Kind::Xml, QUrl()));
}

_xmlNode *DomTree::root() const
{
    return xmlDocGetRootElement(m_doc);
}

// A relative base href is resolved against the page address. A base element without an href, and
// every XML tree, gives the page address itself, which is empty for parsed XML.
QUrl DomTree::baseUrl() const
{
    if (isHtml()) {
        if (_xmlNode *base = findElement(root(), "base")) {
            const QString href = DomText::attribute(base, "href");
            if (!href.isNull())
                return m_url.resolved(QUrl(href.trimmed()));
        }
    }
    return m_url;
}

QString DomTree::resolve(const QString &reference) const
{
    const QString trimmed = reference.trimmed();
    const QUrl base = baseUrl();
    if (base.isEmpty())
        return trimmed;
    return base.resolved(QUrl(trimmed)).toString();
}
