/*
 * Imitates a web browser object for scripts. It fetches addresses through HttpClient, parses each
 * answer into a DomTree and exposes members such as Navigate, ReadyState and Document. A load sets
 * ready state 1 and keeps at most one transfer. onTransferFinished(), or a deferred callback for
 * about:blank, then calls show(), which replaces the tree, updates history and sets ready state 4.
 */
#include "scripthost/browser/Web.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpText.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/browser/WebDocument.h"

#include "vbscript/Coerce.h"

#include <QTimer>

namespace {

constexpr char kBlank[] = "about:blank";

// Text holding "://" or starting with "about:" is parsed as written. Anything else goes through
// QUrl::fromUserInput, which supplies a scheme.
QUrl urlFromScript(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1String("://")) || trimmed.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return QUrl(trimmed);
    // "www.example.org/page" is taken as a web address, as browsers do.
    return QUrl::fromUserInput(trimmed);
}

QString shownAddress(QUrl url)
{
    if ((url.scheme() == u"http" || url.scheme() == u"https") && url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url.toString(QUrl::FullyEncoded);
}

QString errorPage(const QString &address, const QString &error)
{
    return QStringLiteral("<html><head><title>This page can't be displayed</title></head><body>"
                          "<h1>This page can't be displayed</h1><p>%1</p><p>%2</p></body></html>")
        .arg(address.toHtmlEscaped(), error.toHtmlEscaped());
}

bool isShownAsText(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    return type.startsWith("text/") || type.contains("json") || type.contains("xml") || type.contains("javascript");
}

} // namespace

Web::Web(HttpClient &client) : vbs::SimpleHostObject(QStringLiteral("IWebBrowser2")), m_client(client)
{
    m_locationUrl = QString::fromLatin1(kBlank);
    m_tree = DomTree::parseHtml(QString(), QUrl(QString::fromLatin1(kBlank)));
    registerMembers();
}

Web::~Web() = default;

void Web::registerMembers()
{
    auto navigateMethod = [this](vbs::Args a) {
        // Flags, target frame, post data and headers are accepted and ignored.
        navigate(vbs::toString(a[0]));
    };
    addMethod("Navigate", 1, 5, navigateMethod);
    addMethod("Navigate2", 1, 5, navigateMethod);
    addMethod("Stop", 0, 0, [this](vbs::Args) { stop(); });
    addMethod("Refresh", 0, 0, [this](vbs::Args) { refresh(); });
    addMethod("Refresh2", 0, 1, [this](vbs::Args) { refresh(); });
    addMethod("GoBack", 0, 0, [this](vbs::Args) { goBack(); });
    addMethod("GoForward", 0, 0, [this](vbs::Args) { goForward(); });
    addProperty("ReadyState", [this] { return vbs::Variant(m_readyState); });
    addProperty("Busy", [this] { return vbs::Variant(busy()); });
    addProperty("LocationURL", [this] { return vbs::Variant(m_locationUrl); });
    addProperty("LocationName", [this] { return vbs::Variant(locationName()); });
    // The document object is made on first read and kept until show() drops it, so reads within
    // one page return the same object.
    addProperty("Document", [this] {
        if (!m_documentObject)
            m_documentObject = std::make_shared<WebDocument>(m_tree);
        return vbs::Variant(m_documentObject);
    });
    addProperty("Type", [] { return vbs::Variant("HTML Document"); });
    addProperty("Silent", [] { return vbs::Variant(true); }, [](const vbs::Variant &) {});
    addProperty("Offline", [] { return vbs::Variant(false); }, [](const vbs::Variant &) {});
}

QString Web::locationName() const
{
    const QString title = WebDocument(m_tree).title();
    return title.isEmpty() ? m_locationUrl : title;
}

void Web::navigate(const QString &url)
{
    load(urlFromScript(url), true);
}

void Web::refresh()
{
    // Reloads the current history entry without adding a new one. It does nothing while history is
    // empty.
    if (m_historyIndex >= 0)
        load(m_history[m_historyIndex], false, true);
}

void Web::goBack()
{
    if (m_historyIndex > 0)
        load(m_history[--m_historyIndex], false);
}

void Web::goForward()
{
    if (m_historyIndex + 1 < m_history.size())
        load(m_history[++m_historyIndex], false);
}

void Web::stop()
{
    if (!m_transfer)
        return;
    HttpTransfer *transfer = m_transfer;
    // m_transfer is cleared first, so a finished signal still arriving from this transfer fails
    // the check in onTransferFinished() and shows nothing.
    m_transfer = nullptr;
    transfer->deleteLater();
    // The page shown before stays; its address is shown again.
    m_locationUrl = shownAddress(m_tree->url());
    setReadyState(4);
}

void Web::load(const QUrl &url, bool addToHistory, bool reload)
{
    // The transfer under way is disconnected and dropped, so its late finish cannot show its page
    // over the new load.
    if (m_transfer) {
        m_transfer->disconnect(this);
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    m_pendingUrl = url;
    m_pendingAddToHistory = addToHistory;
    m_locationUrl = url.scheme() == u"about" ? url.toString() : shownAddress(url);
    m_lastError.clear();
    setReadyState(1);

    if (url.toString().compare(QLatin1String(kBlank), Qt::CaseInsensitive) == 0) {
        // Completes from the event loop, as any other page does.
        QTimer::singleShot(0, this, [this, url] {
            if (m_readyState == 1 && m_pendingUrl == url && !m_transfer)
                show(QString(), url);
        });
        return;
    }
    HttpRequest request;
    request.url = url;
    // A refresh asks the server again, never the run's answer cache.
    if (reload)
        request.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    m_transfer = m_client.start(request, this);
    connect(m_transfer, &HttpTransfer::finished, this, &Web::onTransferFinished);
}

void Web::onTransferFinished()
{
    HttpTransfer *transfer = qobject_cast<HttpTransfer *>(sender());
    if (!transfer || transfer != m_transfer)
        return;
    const HttpResponse response = transfer->response();
    m_transfer = nullptr;
    transfer->deleteLater();

    // A failed transfer still completes the load. An error page is shown under the requested URL,
    // and the error text is kept.
    if (!response.completed()) {
        m_lastError = response.errorText;
        show(errorPage(m_locationUrl, response.errorText), m_pendingUrl);
        return;
    }
    const QByteArray contentType = response.header("Content-Type");
    QString html;
    // HTML is decoded as a page, and other text types are escaped into a pre block. Any other type
    // leaves html empty, so a blank page is shown at the final URL.
    if (HttpText::isHtml(contentType))
        html = HttpText::decodeResponse(response, true);
    else if (isShownAsText(contentType))
        html = QStringLiteral("<html><body><pre>%1</pre></body></html>")
                   .arg(HttpText::decodeResponse(response, false).toHtmlEscaped());
    show(html, response.finalUrl);
}

void Web::show(const QString &html, const QUrl &url)
{
    m_tree = DomTree::parseHtml(html, url);
    m_documentObject.reset();
    m_locationUrl = url.scheme() == u"about" ? url.toString() : shownAddress(url);
    if (m_pendingAddToHistory) {
        // Forward entries are cut before appending, as on a new navigation. History stores the
        // requested URL, while the tree keeps the final URL after redirects.
        m_history.erase(m_history.begin() + (m_historyIndex + 1), m_history.end());
        m_history.append(m_pendingUrl);
        m_historyIndex = m_history.size() - 1;
        m_pendingAddToHistory = false;
    }
    setReadyState(4);
    emit pageLoaded(html, url);
}

void Web::setReadyState(int state)
{
    // readyStateChanged is emitted only on a real change, so a repeated 4 sends nothing.
    if (m_readyState == state)
        return;
    m_readyState = state;
    emit readyStateChanged(state);
}
