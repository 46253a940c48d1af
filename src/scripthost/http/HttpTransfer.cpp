#include "scripthost/http/HttpTransfer.h"

#include "scripthost/http/ContentDecoder.h"
#include "scripthost/http/HostPacer.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/RetryAfter.h"

#include <QDateTime>
#include <QNetworkReply>

namespace {

// How far ahead of the program Qt may read a body.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Errors Qt derives from an HTTP status: the answer itself is complete and
// its body (an error page) is what the caller asked for.
bool isHttpStatusError(QNetworkReply::NetworkError code)
{
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError)
        || code == QNetworkReply::ProtocolInvalidOperationError
        || code == QNetworkReply::ProxyAuthenticationRequiredError;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
               == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

void removeHeader(QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    headers.removeIf([&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'g', 3);
}

} // namespace

HttpTransfer::HttpTransfer(HttpClient &client, const HttpRequest &request, QObject *parent)
    : QObject(parent)
    , m_client(&client)
    , m_asked(request)
    , m_request(request)
    , m_maxBytes(client.settings().maxResponseBytes)
    , m_timeoutSeconds(request.timeoutSeconds > 0 ? request.timeoutSeconds : client.settings().timeoutSeconds)
{
    m_response.finalUrl = request.url;
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(HttpError::Timeout,
             tr("The server did not answer within %1 seconds: %2")
                 .arg(m_timeoutSeconds).arg(m_response.finalUrl.toDisplayString()));
    });
    m_deadline.start(std::chrono::seconds(m_timeoutSeconds));
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &HttpTransfer::send);
    if (std::optional<HttpResponse> kept = client.answers().find(request))
        answerFromMemory(*kept);
    else
        sendWhenAllowed();
}

HttpTransfer::HttpTransfer(HttpError error, const QString &text, const QUrl &url, QObject *parent)
    : QObject(parent)
{
    m_response.finalUrl = url;
    QTimer::singleShot(0, this, [this, error, text] { fail(error, text); });
}

HttpTransfer::~HttpTransfer()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

void HttpTransfer::stop(const QString &why)
{
    fail(HttpError::Stopped, why.isEmpty() ? tr("The transfer was stopped.") : why);
}

// Reported from the event loop, as an answer from the network would be.
void HttpTransfer::answerFromMemory(const HttpResponse &kept)
{
    m_response = kept;
    m_headersReceived = true;
    QTimer::singleShot(0, this, [this] {
        if (m_finished)
            return;
        emit headersArrived();
        complete();
    });
}

void HttpTransfer::sendWhenAllowed()
{
    const qint64 wait = HostPacer::shared().book(m_request.url.host(), m_client->settings().minimumIntervals);
    if (wait > 0)
        m_pause.start(std::chrono::milliseconds(wait));
    else
        send();
}

void HttpTransfer::send()
{
    if (m_finished)
        return;
    m_hop = Hop::Unknown;
    HostPacer::shared().started(m_request.url.host(), m_client->settings().minimumIntervals);
    QNetworkReply *reply = m_client->send(m_request);
    reply->setParent(this);
    // Qt reads no further ahead than this, so a fast server cannot pile the
    // body up in memory while the program is busy.
    reply->setReadBufferSize(kReadBufferBytes);
    m_reply = reply;
    m_decoder.reset();
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::readHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::readBody);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onReplyFinished);
}

// Sorts the answer now arriving: a redirect to follow, a busy answer to wait
// out, or the final answer, whose headers the caller gets.
void HttpTransfer::readHeaders()
{
    if (m_finished || !m_reply || m_hop != Hop::Unknown)
        return;
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return;
    const int status = statusAttribute.toInt();
    if (isRedirectStatus(status) && m_reply->hasRawHeader("Location")) {
        m_hop = Hop::Redirect;
        if (asksHeadersOnly())
            followRedirect();
        return;
    }
    if (RetryAfter::isBusyStatus(status) && m_retries < RetryAfter::kMaxRetries) {
        m_busyDelayMs = RetryAfter::delayMs(m_reply->rawHeader("Retry-After"), m_retries + 1,
                                            QDateTime::currentDateTimeUtc());
        if (m_busyDelayMs < m_deadline.remainingTime()) {
            m_hop = Hop::Busy;
            if (asksHeadersOnly())
                askAgainLater();
            return;
        }
    }
    m_hop = Hop::Final;
    m_response.status = status;
    m_response.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    m_response.headers = m_reply->rawHeaderPairs();
    if (ContentDecoder::decodes(m_reply->rawHeader("Content-Encoding"))) {
        // It counts the compressed bytes, not the body the caller gets.
        removeHeader(m_response.headers, "Content-Length");
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // The length of an answer to HEAD is that of a body it does not carry.
    if (!asksHeadersOnly() && length.isValid() && length.toLongLong() > m_maxBytes) {
        fail(HttpError::TooLarge,
             tr("The answer of %1 is %2 MB, more than the %3 MB allowed.")
                 .arg(m_response.finalUrl.toDisplayString(), megabytes(length.toLongLong()),
                      megabytes(m_maxBytes)));
        return;
    }
    m_headersReceived = true;
    emit headersArrived();
    if (asksHeadersOnly() && !m_finished)
        complete();
}

// An answer to HEAD ends with its headers, whatever its Content-Length says.
bool HttpTransfer::asksHeadersOnly() const
{
    return m_request.method == "HEAD";
}

void HttpTransfer::readBody()
{
    if (m_finished || !m_reply)
        return;
    if (m_hop != Hop::Final) {
        m_reply->readAll(); // the body of a redirect or a busy answer is not the answer
        return;
    }
    if (!m_decoder)
        m_decoder = std::make_unique<ContentDecoder>(m_reply->rawHeader("Content-Encoding"));
    switch (m_decoder->decode(m_reply->readAll(), m_response.body, m_maxBytes)) {
    case ContentDecoder::Result::Ok:
        break;
    case ContentDecoder::Result::TooLarge:
        m_response.body.truncate(m_maxBytes);
        fail(HttpError::TooLarge,
             tr("The answer of %1 is larger than the %2 MB allowed.")
                 .arg(m_response.finalUrl.toDisplayString(), megabytes(m_maxBytes)));
        break;
    case ContentDecoder::Result::Corrupt:
        fail(HttpError::Network,
             tr("The answer of %1 is compressed data that is damaged.").arg(m_response.finalUrl.toDisplayString()));
        break;
    }
}

void HttpTransfer::onReplyFinished()
{
    if (m_finished || !m_reply)
        return;
    readHeaders();
    readBody();
    if (m_finished)
        return;
    const QNetworkReply::NetworkError code = m_reply->error();
    const bool answered = m_hop != Hop::Unknown && (code == QNetworkReply::NoError || isHttpStatusError(code));
    if (!answered) {
        HttpError kind = HttpError::Network;
        if (code == QNetworkReply::ProtocolUnknownError)
            kind = HttpError::BadUrl;
        else if (code == QNetworkReply::OperationCanceledError)
            kind = HttpError::Stopped;
        fail(kind, tr("%1: %2").arg(m_response.finalUrl.toDisplayString(), m_reply->errorString()));
        return;
    }
    if (m_hop == Hop::Redirect)
        followRedirect();
    else if (m_hop == Hop::Busy)
        askAgainLater();
    else
        complete();
}

// Follows a redirect the way browsers do: 303 (and 301/302 after a POST)
// continue with GET and no body; 307 and 308 repeat the request as it was.
// Never from https to http, and credentials stay with the host they were
// meant for.
void HttpTransfer::followRedirect()
{
    const QUrl from = m_request.url;
    const QUrl to = from.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed()));
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    dropReply();
    const QString scheme = to.scheme().toLower();
    if (++m_redirects > m_client->settings().maxRedirects) {
        fail(HttpError::Redirects, tr("%1: too many redirects").arg(from.toDisplayString()));
        return;
    }
    if (!to.isValid() || to.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(HttpError::Redirects, tr("%1: redirected to something that is not a web address: %2")
                                       .arg(from.toDisplayString(), to.toDisplayString()));
        return;
    }
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme == QLatin1String("http")) {
        fail(HttpError::Redirects, tr("%1: redirected from a secure address to an insecure one: %2")
                                       .arg(from.toDisplayString(), to.toDisplayString()));
        return;
    }
    const bool becomesGet = (status == 303 && m_request.method != "HEAD")
        || ((status == 301 || status == 302) && m_request.method == "POST");
    if (becomesGet) {
        m_request.method = "GET";
        m_request.body.clear();
        removeHeader(m_request.headers, "Content-Type");
    }
    if (!sameOrigin(from, to))
        removeHeader(m_request.headers, "Authorization");
    m_request.url = to;
    m_response.finalUrl = to;
    sendWhenAllowed();
}

// A busy server is asked again after the wait it named (or the back-off);
// every transfer to that host holds back as long.
void HttpTransfer::askAgainLater()
{
    dropReply();
    ++m_retries;
    HostPacer::shared().holdOff(m_request.url.host(), m_client->settings().minimumIntervals, m_busyDelayMs);
    sendWhenAllowed();
}

void HttpTransfer::dropReply()
{
    if (!m_reply)
        return;
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void HttpTransfer::fail(HttpError error, const QString &text)
{
    if (m_finished)
        return;
    m_response.error = error;
    m_response.errorText = text;
    dropReply();
    complete();
}

void HttpTransfer::complete()
{
    m_finished = true;
    m_deadline.stop();
    m_pause.stop();
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_client)
        m_client->answers().store(m_asked, m_response);
    emit finished();
}
