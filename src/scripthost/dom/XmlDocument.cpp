/*
 * Implements the scriptable document. Member calls reach ownInvoke, which answers the names in
 * documentMembers and returns false for all others so DomNode's node members handle them. Every
 * load path (loadXml, loadBytes and load over HTTP) ends in adopt, which records the outcome in
 * m_error, applies the stored SelectionNamespaces to the new tree and makes that tree current.
 * load either waits for its transfer or, when async, returns at once and lets the finished signal
 * call onLoadFinished. m_transfer is the one transfer in flight, and readyState is 1 while it runs
 * and 4 otherwise.
 */
#include "scripthost/dom/XmlDocument.h"

#include "scripthost/dom/DomXPath.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpWait.h"

#include "vbscript/Coerce.h"
#include "vbscript/SimpleHostObject.h"

#include <QSet>

namespace {

// The names are lower case and are compared exactly with the member name passed in.
const QSet<QString> &documentMembers()
{
    static const QSet<QString> members = {"async", "loadxml", "load", "documentelement", "parseerror",
                                          "setproperty", "getproperty", "readystate", "preservewhitespace",
                                          "validateonparse", "resolveexternals", "url", "abort"};
    return members;
}

// What parseError shows: a snapshot of the last load's outcome.
class XmlParseError : public vbs::SimpleHostObject
{
public:
    // The values are captured when the object is built, so a later load does not change an object
    // the script already holds. The reason gains a trailing CR LF only when there is an error.
    XmlParseError(const DomParseError &error, const QString &url) : SimpleHostObject(QStringLiteral("IXMLDOMParseError"))
    {
        const qint32 code = error.code;
        const QString reason = error.code ? error.reason + QStringLiteral("\r\n") : QString(QLatin1String(""));
        addProperty("errorCode", [code] { return vbs::Variant(int(code)); });
        addProperty("reason", [reason] { return vbs::Variant(reason); });
        addProperty("line", [line = error.line] { return vbs::Variant(line); });
        addProperty("linepos", [column = error.column] { return vbs::Variant(column); });
        addProperty("filepos", [] { return vbs::Variant(0); });
        addProperty("srcText", [] { return vbs::Variant(""); });
        addProperty("url", [url] { return vbs::Variant(url); });
        setDefaultMember("errorCode");
    }
};

} // namespace

// tree() can be read only once the base is built, so the node is set afterwards to the document
// node itself; node members then act on the whole document.
XmlDocument::XmlDocument(HttpClient &client) : DomNode(DomTree::emptyXml(), nullptr), m_client(client)
{
    setTree(tree(), reinterpret_cast<_xmlNode *>(tree()->doc()));
}

// Once this object is gone, a finished handler still queued finds its weak pointer expired.
XmlDocument::~XmlDocument()
{
    if (m_transfer)
        m_transfer->deleteLater();
}

// A failure without a code becomes kParseFailed, and an empty document replaces the old content.
// On success the whole error is reset, so no earlier reason or position remains. The namespaces
// are parsed again into the new tree because each tree holds its own list; setProperty already
// checked the text.
bool XmlDocument::adopt(std::shared_ptr<DomTree> parsed, const DomParseError &error)
{
    m_error = error;
    if (!parsed) {
        if (!m_error.code)
            m_error.code = kParseFailed;
        // A failed load leaves an empty document, as DOMDocument does.
        parsed = DomTree::emptyXml();
    } else if (m_error.code == 0) {
        m_error = {};
    }
    DomXPath::parseNamespaces(m_selectionNamespaces, &parsed->selectionNamespaces);
    setTree(parsed, reinterpret_cast<_xmlNode *>(parsed->doc()));
    return m_error.code == 0;
}

bool XmlDocument::loadXml(const QString &text)
{
    m_url.clear();
    DomParseError error;
    // Text from a script string is already decoded, so it is parsed as UTF-8 whatever its XML
    // declaration says.
    auto parsed = DomTree::parseXml(text.toUtf8(), &error, {true, m_preserveWhiteSpace});
    if (!parsed)
        error.code = kParseFailed;
    return adopt(std::move(parsed), error);
}

bool XmlDocument::loadBytes(const QByteArray &bytes, const QString &url)
{
    m_url = url;
    DomParseError error;
    // Downloaded bytes keep their declared encoding.
    auto parsed = DomTree::parseXml(bytes, &error, {false, m_preserveWhiteSpace});
    if (!parsed)
        error.code = kParseFailed;
    return adopt(std::move(parsed), error);
}

// Dropping the previous transfer makes its finished handler, if it still runs, see a different
// m_transfer and return without effect.
bool XmlDocument::load(const QString &url)
{
    if (m_transfer) {
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    HttpRequest request;
    request.url = QUrl(url.trimmed());
    HttpTransfer *transfer = m_client.start(request, &m_client);
    m_transfer = transfer;
    m_url = url;
    m_readyState = 1;
    if (m_async) {
        // The handler holds only a weak pointer, so a pending load does not keep the document
        // alive; if the document is gone, the handler deletes the transfer itself.
        std::weak_ptr<HostObject> self = weak_from_this();
        QObject::connect(transfer, &HttpTransfer::finished, transfer, [self, transfer] {
            if (auto alive = self.lock())
                static_cast<XmlDocument *>(alive.get())->onLoadFinished(transfer);
            else
                transfer->deleteLater();
        });
        return true;
    }
    // A stopped wait resets the state and then raises the stop error instead of reporting a parse
    // failure.
    HttpWait::untilFinished(*transfer, m_client);
    if (transfer->response().error == HttpError::Stopped) {
        transfer->deleteLater();
        m_transfer = nullptr;
        m_readyState = 4;
        throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
    }
    onLoadFinished(transfer);
    return m_error.code == 0;
}

// Transfers that were replaced or aborted are ignored. An incomplete answer or a status outside
// 200 to 299 gives kLoadFailed and an empty document; for example a 404 gives the reason "The
// server answered 404 Not Found: " followed by the address. A good answer is parsed with the
// response's finalUrl, which replaces m_url.
void XmlDocument::onLoadFinished(HttpTransfer *transfer)
{
    if (transfer != m_transfer)
        return;
    const HttpResponse response = transfer->response();
    m_transfer = nullptr;
    transfer->deleteLater();
    m_readyState = 4;
    if (!response.completed() || response.status < 200 || response.status >= 300) {
        DomParseError error;
        error.code = kLoadFailed;
        error.reason = response.completed()
                           ? QStringLiteral("The server answered %1 %2: %3")
                                 .arg(response.status).arg(QString::fromUtf8(response.reason), m_url)
                           : response.errorText;
        adopt(nullptr, error);
        return;
    }
    loadBytes(response.body, response.finalUrl.toString());
}

vbs::Variant XmlDocument::parseErrorObject() const
{
    return vbs::Variant(std::make_shared<XmlParseError>(m_error, m_url));
}

// Invalid namespace text raises InvalidCall and keeps the previous setting. Valid text is stored
// both as text, for getProperty and later loads, and as parsed pairs on the current tree.
void XmlDocument::setProperty(const QString &name, const vbs::Variant &value)
{
    const QString property = name.toLower();
    if (property == u"selectionnamespaces") {
        const QString declarations = vbs::toString(value);
        QList<QPair<QByteArray, QByteArray>> parsed;
        if (!DomXPath::parseNamespaces(declarations, &parsed))
            vbs::raiseError(vbs::ErrorCode::InvalidCall);
        m_selectionNamespaces = declarations;
        tree()->selectionNamespaces = parsed;
    } else if (property == u"selectionlanguage") {
        const QString language = vbs::toString(value);
        if (language.compare(u"XPath", Qt::CaseInsensitive) != 0
            && language.compare(u"XSLPattern", Qt::CaseInsensitive) != 0)
            vbs::raiseError(vbs::ErrorCode::InvalidCall);
        // Queries run as XPath 1.0 either way; the simple patterns scripts
        // use mean the same in both languages.
        m_selectionLanguage = language;
    }
    // Other properties (ProhibitDTD, ServerHTTPRequest, NewParser, ...) are
    // accepted; parsing is already as safe as they can make it.
}

bool XmlDocument::hasOwnMember(const QString &member) const
{
    return documentMembers().contains(member);
}

bool XmlDocument::ownInvoke(const QString &member, Access access, vbs::Args args, const vbs::Variant &value,
                            vbs::Variant *result)
{
    if (!documentMembers().contains(member))
        return false;
    const bool assigning = access == Access::Let || access == Access::Set;
    auto expectArgs = [&](size_t min, size_t max) {
        if (args.size() < min || args.size() > max)
            vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);
    };
    // Reads or sets a boolean property and takes no arguments.
    auto flag = [&](bool &field) {
        expectArgs(0, 0);
        if (assigning)
            field = vbs::toBool(value);
        else
            *result = vbs::Variant(field);
    };
    if (member == u"async") {
        flag(m_async);
        return true;
    }
    if (member == u"preservewhitespace") {
        flag(m_preserveWhiteSpace);
        return true;
    }
    // Assignments are discarded here, so reading these properties always gives false.
    if (member == u"validateonparse" || member == u"resolveexternals") {
        // Accepted for scripts that set them; no DTD is ever loaded.
        bool ignored = false;
        flag(ignored);
        return true;
    }
    // Every member left is a method or a read-only property, so an assignment to it raises
    // WrongArgumentCount.
    if (assigning)
        vbs::raiseError(vbs::ErrorCode::WrongArgumentCount);

    if (member == u"loadxml") {
        expectArgs(1, 1);
        *result = vbs::Variant(loadXml(vbs::toString(args[0])));
    } else if (member == u"load") {
        expectArgs(1, 1);
        *result = vbs::Variant(load(vbs::toString(args[0])));
    } else if (member == u"documentelement") {
        expectArgs(0, 0);
        *result = wrap(tree(), tree()->root());
    } else if (member == u"parseerror") {
        expectArgs(0, 0);
        *result = parseErrorObject();
    } else if (member == u"setproperty") {
        expectArgs(2, 2);
        setProperty(vbs::toString(args[0]), args[1]);
    } else if (member == u"getproperty") {
        expectArgs(1, 1);
        const QString property = vbs::toString(args[0]).toLower();
        // An unknown property name reads as false.
        if (property == u"selectionnamespaces")
            *result = vbs::Variant(m_selectionNamespaces);
        else if (property == u"selectionlanguage")
            *result = vbs::Variant(m_selectionLanguage);
        else
            *result = vbs::Variant(false);
    } else if (member == u"readystate") {
        expectArgs(0, 0);
        *result = vbs::Variant(m_readyState);
    } else if (member == u"url") {
        expectArgs(0, 0);
        *result = vbs::Variant(m_url);
    } else if (member == u"abort") {
        // Only marks the load as finished; parseError and the current tree stay as they were.
        expectArgs(0, 0);
        if (m_transfer) {
            m_transfer->deleteLater();
            m_transfer = nullptr;
            m_readyState = 4;
        }
    }
    return true;
}
