/*
 * Implements the XMLHTTP, ServerXMLHTTP and WinHttp request objects for scripts on top of
 * HttpClient transfers. The flavour sets the type name, whether calls are asynchronous by default,
 * and one error number. open() resets the object and builds the request, setRequestHeader adds to
 * it, and send() starts the transfer. readyState is 1 after open, 3 when headers arrive, 4 at the
 * end and 0 after abort. The transfer is parented to the client, and its signals reach this object
 * only through a weak pointer, so a script that drops the object mid-transfer leaves no call into
 * a destroyed object.
 */
#include "scripthost/http/XmlHttpRequest.h"

#include "scripthost/dom/DomNode.h"
#include "scripthost/dom/DomText.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpText.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpVariant.h"
#include "scripthost/http/HttpWait.h"
#include "scripthost/dom/XmlDocument.h"

#include "vbscript/Coerce.h"

#include <cmath>

namespace {

bool given(vbs::Args args, size_t index)
{
    return args.size() > index && !args[index].isEmpty();
}

} // namespace

XmlHttpRequest::XmlHttpRequest(HttpClient &client, Flavour flavour)
    : vbs::SimpleHostObject(flavour == Flavour::XmlHttp         ? QStringLiteral("IXMLHTTPRequest")
                            : flavour == Flavour::ServerXmlHttp ? QStringLiteral("IServerXMLHTTPRequest2")
                                                                : QStringLiteral("IWinHttpRequest")),
      m_client(client), m_flavour(flavour), m_async(flavour == Flavour::XmlHttp)
{
    registerMembers();
}

XmlHttpRequest::~XmlHttpRequest()
{
    // Disconnects and schedules the running transfer for deletion, so no handler runs for this
    // object afterwards.
    abort();
}

void XmlHttpRequest::registerMembers()
{
    addMethod("open", 2, 5, [this](vbs::Args a) { open(a); });
    addMethod("setRequestHeader", 2, 2, [this](vbs::Args a) {
        // Headers are accepted only between open and send: state 1 with no transfer running.
        if (m_readyState != 1 || m_transfer)
            vbs::raiseError(kNotOpened, QStringLiteral("The request must be opened and not yet sent."));
        m_request.headers.append({vbs::toString(a[0]).trimmed().toLatin1(), vbs::toString(a[1]).toUtf8()});
    });
    addMethod("send", 0, 1, [this](vbs::Args a) { send(a.empty() ? vbs::Variant() : a[0]); });
    addMethod("abort", 0, 0, [this](vbs::Args) { abort(); });
    addProperty("readyState", [this] { return vbs::Variant(m_readyState); });
    addProperty("status", [this] {
        requireDone();
        return vbs::Variant(m_response.status);
    });
    addProperty("statusText", [this] {
        requireDone();
        return vbs::Variant(m_response.completed() ? QString::fromUtf8(m_response.reason) : m_response.errorText);
    });
    addProperty("responseText", [this] {
        requireDone();
        return vbs::Variant(responseText());
    });
    addProperty("responseBody", [this] {
        requireDone();
        return HttpVariant::byteArray(responseBytes());
    });
    addProperty("responseXML", [this] {
        requireDone();
        return responseXml();
    });
    addMethod("getResponseHeader", 1, 1, [this](vbs::Args a) {
        requireDone();
        return vbs::Variant(QString::fromUtf8(m_response.header(vbs::toString(a[0]).toLatin1())));
    });
    addMethod("getAllResponseHeaders", 0, 0, [this](vbs::Args) {
        requireDone();
        return vbs::Variant(QString::fromUtf8(m_response.headerLines()));
    });
    addMethod("waitForResponse", 0, 1, [this](vbs::Args a) {
        const double seconds = given(a, 0) ? vbs::toDouble(a[0]) : -1;
        // Seconds become milliseconds rounded up, so 0.0015 gives 2 ms. A negative or missing
        // value means -1, which is no limit.
        return vbs::Variant(waitForResponse(seconds < 0 ? -1 : int(std::ceil(seconds * 1000))));
    });
    addMethod("setTimeouts", 4, 4, [this](vbs::Args a) {
        // Only the largest of the four values is kept, and it is used as the single receive
        // timeout in milliseconds.
        int longest = 0;
        for (const vbs::Variant &value : a)
            longest = qMax(longest, int(vbs::toLong(value)));
        m_receiveTimeoutMs = longest;
    });
    // Accepted so that scripts written for Windows run; they change nothing here.
    addProperty("onreadystatechange", [] { return vbs::Variant::nothing(); }, [](const vbs::Variant &) {});
    // Each of these takes one to four arguments and ignores them.
    for (const char *name : {"setOption", "setProxy", "setProxyCredentials", "setCredentials",
                             "setAutoLogonPolicy", "setClientCertificate"})
        addMethod(name, 1, 4, [](vbs::Args) {});
    addMethod("getOption", 1, 1, [](vbs::Args) { return vbs::Variant(); });
    addIndexedProperty("Option", 1, 1, [](vbs::Args) { return vbs::Variant(); }, [](vbs::Args, const vbs::Variant &) {});
}

void XmlHttpRequest::open(vbs::Args args)
{
    // The old state is cleared before the URL is checked, so a failed open leaves no earlier
    // answer or request behind.
    abort();
    m_request = HttpRequest();
    finishWith(HttpResponse());
    m_request.method = vbs::toString(args[0]).trimmed().toUpper().toLatin1();
    m_request.url = QUrl(vbs::toString(args[1]).trimmed());
    const QString scheme = m_request.url.scheme().toLower();
    if (!m_request.url.isValid() || (scheme != u"http" && scheme != u"https"))
        vbs::raiseError(kBadUrl, QStringLiteral("Not a web address (http or https): %1").arg(vbs::toString(args[1])));
    // The third argument overrides the flavour's default: only XmlHttp is asynchronous unless told
    // otherwise.
    m_async = given(args, 2) ? vbs::toBool(args[2]) : m_flavour == Flavour::XmlHttp;
    if (given(args, 3)) {
        // Basic credentials are "user:password" in UTF-8, then Base64. For example, user "a" with
        // no password gives "a:", which is "YTo=".
        const QByteArray credentials = (vbs::toString(args[3]) + u':' + (given(args, 4) ? vbs::toString(args[4]) : QString())).toUtf8();
        m_request.headers.append({"Authorization", "Basic " + credentials.toBase64()});
    }
    m_readyState = 1;
}

void XmlHttpRequest::send(const vbs::Variant &body)
{
    if (m_readyState != 1 || m_transfer)
        vbs::raiseError(kNotOpened, QStringLiteral("The request must be opened before it is sent."));
    const vbs::Variant &value = body;
    QByteArray contentType = "text/plain; charset=UTF-8";
    // A DOM node is sent as its markup with type application/xml. Any other object is sent as its
    // string value. A byte array is sent as application/octet-stream, and anything else as UTF-8
    // text.
    if (value.isObject() && !value.isNothing()) {
        if (auto node = std::dynamic_pointer_cast<DomNode>(value.asObject())) {
            m_request.body = DomText::outerMarkup(node->node(), false).toUtf8();
            contentType = "application/xml";
        } else {
            m_request.body = vbs::toString(value).toUtf8();
        }
    } else {
        m_request.body = HttpVariant::requestBody(value);
        if (value.isArray())
            contentType = "application/octet-stream";
    }
    bool hasType = false;
    for (const auto &header : m_request.headers)
        hasType |= header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    // The default Content-Type is added only when there is a body and the script set none; the
    // name is matched case-insensitively.
    if (!m_request.body.isEmpty() && !hasType)
        m_request.headers.append({"Content-Type", contentType});
    // Milliseconds are rounded up to whole seconds: 1500 ms gives 2 s. A value of 0 or less passes
    // 0.
    m_request.timeoutSeconds = m_receiveTimeoutMs > 0 ? (m_receiveTimeoutMs + 999) / 1000 : 0;

    // Parented to the client, not to this object, so the transfer outlives a script object dropped
    // mid-request.
    HttpTransfer *transfer = m_client.start(m_request, &m_client);
    m_transfer = transfer;
    std::weak_ptr<HostObject> self = weak_from_this();
    QObject::connect(transfer, &HttpTransfer::headersArrived, transfer, [self, transfer] {
        if (auto alive = self.lock()) {
            auto *request = static_cast<XmlHttpRequest *>(alive.get());
            if (request->m_transfer == transfer)
                request->m_readyState = 3;
        }
    });
    // When the object is already gone, the transfer deletes itself here, since no one else holds
    // it.
    QObject::connect(transfer, &HttpTransfer::finished, transfer, [self, transfer] {
        if (auto alive = self.lock())
            static_cast<XmlHttpRequest *>(alive.get())->onFinished(transfer);
        else
            transfer->deleteLater();
    });
    if (m_async)
        return;
    // Synchronous mode. The finished handler normally hands the answer over during the wait; the
    // check below skips onFinished when that has already happened.
    HttpWait::untilFinished(*transfer, m_client);
    if (m_transfer == transfer)
        onFinished(transfer);
    if (!m_response.completed())
        raiseFailure();
}

// Answers from transfers replaced by a later open or send are dropped here.
void XmlHttpRequest::onFinished(HttpTransfer *transfer)
{
    if (transfer != m_transfer)
        return;
    m_transfer = nullptr;
    finishWith(transfer->takeResponse());
    transfer->deleteLater();
}

void XmlHttpRequest::finishWith(HttpResponse response)
{
    m_response = std::move(response);
    m_text.clear();
    m_bodyIsText = false;
    // State 4 is also set by open() with an empty response, before open() moves the state to 1.
    m_readyState = 4;
}

// The answer is held in one form: its bytes, until the script asks for the
// text; then, where the text gives the bytes back exactly (valid UTF-8), the
// text alone, so that a large answer is not held twice.
QString XmlHttpRequest::responseText()
{
    if (m_bodyIsText)
        return m_text;
    const QByteArray type = m_response.header("Content-Type");
    const QByteArray charset = HttpText::charsetOfResponse(m_response, !type.isEmpty() && HttpText::isHtml(type));
    // Bytes that are not exact UTF-8 are decoded again on each call and stay stored as bytes.
    if (!HttpText::isExactUtf8(m_response.body, charset))
        return HttpText::decode(m_response.body, charset);
    m_text = HttpText::takeUtf8(m_response.body);
    m_bodyIsText = true;
    return m_text;
}

QByteArray XmlHttpRequest::responseBytes() const
{
    // After responseText has kept only the text, the bytes are rebuilt from it; this matches the
    // original body because the text was exact UTF-8.
    return m_bodyIsText ? m_text.toUtf8() : m_response.body;
}

bool XmlHttpRequest::waitForResponse(int maxMilliseconds)
{
    // Returns true at once when nothing is running.
    if (!m_transfer)
        return true;
    HttpTransfer *transfer = m_transfer;
    const bool finished = HttpWait::untilFinished(*transfer, m_client, maxMilliseconds);
    // A timed-out wait leaves the transfer running and returns false; only a finished transfer is
    // handed over.
    if (finished && m_transfer == transfer)
        onFinished(transfer);
    if (m_response.error == HttpError::Stopped)
        throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
    return finished;
}

void XmlHttpRequest::abort()
{
    if (m_transfer) {
        m_transfer->disconnect();
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    m_readyState = 0;
}

void XmlHttpRequest::requireDone() const
{
    if (m_readyState != 4)
        vbs::raiseError(kPending, QStringLiteral("The data necessary to complete this operation is not yet available."));
}

vbs::Variant XmlHttpRequest::responseXml() const
{
    // Each call builds a new document; an empty body gives an empty document. The final URL after
    // redirects serves as its base.
    auto document = std::make_shared<XmlDocument>(m_client);
    const QByteArray bytes = responseBytes();
    if (!bytes.isEmpty())
        document->loadBytes(bytes, m_response.finalUrl.toString());
    return vbs::Variant(document);
}

void XmlHttpRequest::raiseFailure() const
{
    qint32 number = kCannotConnect;
    switch (m_response.error) {
    case HttpError::Stopped:
        throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
    case HttpError::Timeout: number = kTimedOut; break;
    case HttpError::BadUrl: number = kBadUrl; break;
    case HttpError::TooLarge: number = kTooLarge; break;
    case HttpError::Network:
    case HttpError::Redirects:
    case HttpError::None:
        // Only the XmlHttp flavour reports connection failures as kResourceNotFound.
        number = m_flavour == Flavour::XmlHttp ? kResourceNotFound : kCannotConnect;
        break;
    }
    throw vbs::ScriptError(number, m_response.errorText);
}
