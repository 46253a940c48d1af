#pragma once

#include "scripthost/dom/DomNode.h"

#include <QPointer>

class HttpClient;
class HttpTransfer;

// DOMDocument (MSXML2.DOMDocument, Microsoft.XMLDOM) on libxml2: async,
// loadXML, load(url) through the transfer layer, documentElement,
// parseError, setProperty "SelectionNamespaces"/"SelectionLanguage",
// preserveWhiteSpace, and every node member of the document itself
// (selectNodes, selectSingleNode, getElementsByTagName, childNodes, xml, ...).
// External entities, DTDs and network access during parsing are never used.
class XmlDocument : public DomNode
{
public:
    // An error code for any document that is not well-formed, and for a
    // load whose transfer failed or brought an HTTP error.
    static constexpr qint32 kParseFailed = qint32(0xC00CE558);
    static constexpr qint32 kLoadFailed = qint32(0x800C0006);

    explicit XmlDocument(HttpClient &client);
    ~XmlDocument() override;

    QString typeName() const override { return QStringLiteral("DOMDocument"); }

    // Replaces the content; false (and parseError) when not well-formed.
    bool loadXml(const QString &text);
    bool loadBytes(const QByteArray &bytes, const QString &url = {});
    const DomParseError &parseError() const { return m_error; }

protected:
    bool hasOwnMember(const QString &member) const override;
    bool ownInvoke(const QString &member, Access access, vbs::Args args, const vbs::Variant &value,
                   vbs::Variant *result) override;

private:
    bool load(const QString &url);
    bool adopt(std::shared_ptr<DomTree> tree, const DomParseError &error);
    void onLoadFinished(HttpTransfer *transfer);
    vbs::Variant parseErrorObject() const;
    void setProperty(const QString &name, const vbs::Variant &value);

    HttpClient &m_client;
    QPointer<HttpTransfer> m_transfer;
    bool m_async = true;
    bool m_preserveWhiteSpace = false;
    int m_readyState = 4;
    DomParseError m_error;
    QString m_url;
    QString m_selectionLanguage = QStringLiteral("XPath");
    QString m_selectionNamespaces;
};
