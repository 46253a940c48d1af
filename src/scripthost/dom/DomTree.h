#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

// Why an XML text could not be read, as DOMDocument.parseError shows it.
struct DomParseError
{
    int code = 0;          // 0: no error
    QString reason;
    int line = 0;
    int column = 0;
};

// A parsed page or XML document owned by libxml2. Every script object that
// shows a part of it holds the tree through a shared pointer, so the tree
// lives as long as any of its nodes is in a script variable.
//
// Parsing is safe for outside input: no network access, no external
// entities or DTDs loaded, entities not expanded, libxml2's limits for huge
// documents kept; broken HTML is repaired as browsers do.
class DomTree
{
public:
    enum class Kind { Html, Xml };

    ~DomTree();
    DomTree(const DomTree &) = delete;
    DomTree &operator=(const DomTree &) = delete;

    // Always gives a tree: broken or empty HTML still has html, head and body.
    static std::shared_ptr<DomTree> parseHtml(const QString &html, const QUrl &url);
    struct XmlOptions
    {
        // The bytes are UTF-8 whatever the XML declaration says (text that
        // was a string in the script already).
        bool forceUtf8 = false;
        // Keep whitespace-only text between elements as nodes.
        bool preserveWhiteSpace = false;
    };
    // Nullptr with `error` filled when the text is not well-formed XML.
    static std::shared_ptr<DomTree> parseXml(const QByteArray &xml, DomParseError *error, XmlOptions options);
    // A document without any node, as a new DOMDocument is.
    static std::shared_ptr<DomTree> emptyXml();

    Kind kind() const { return m_kind; }
    bool isHtml() const { return m_kind == Kind::Html; }
    _xmlDoc *doc() const { return m_doc; }
    _xmlNode *root() const;
    QUrl url() const { return m_url; }
    // The address relative links are resolved against: <base href>, else the page's.
    QUrl baseUrl() const;
    QString resolve(const QString &reference) const;

    // Prefixes XPath queries may use (DOMDocument's SelectionNamespaces).
    QList<QPair<QByteArray, QByteArray>> selectionNamespaces;

private:
    DomTree(_xmlDoc *doc, Kind kind, QUrl url);

    _xmlDoc *m_doc;
    Kind m_kind;
    QUrl m_url;
};

using DomTreeRef = std::shared_ptr<DomTree>;
