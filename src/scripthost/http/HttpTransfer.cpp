#include "scripthost/http/HttpTransfer.h"

#include "scripthost/http/ContentDecoder.h"

#include <QNetworkReply>

namespace {

// Bytes Qt keeps waiting for us at most: past this it stops reading from the
// connection, so a server sending faster than we take piles nothing up.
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

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'g', 3);
}

} // namespace

HttpTransfer::HttpTransfer(QNetworkReply *reply, qint64 maxBytes, int timeoutSeconds, QObject *parent)
    : QObject(parent), m_reply(reply), m_maxBytes(maxBytes), m_timeoutSeconds(timeoutSeconds)
{
    reply->setParent(this);
    reply->setReadBufferSize(kReadBufferBytes);
    m_response.finalUrl = reply->url();
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::readHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::readBody);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &url) {
        m_response.finalUrl = url;
    });
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onReplyFinished);

    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(HttpError::Timeout,
             tr("The server did not answer within %1 seconds: %2")
                 .arg(m_timeoutSeconds).arg(m_response.finalUrl.toDisplayString()));
    });
    m_deadline.start(std::chrono::seconds(m_timeoutSeconds));
}

HttpTransfer::HttpTransfer(HttpError error, const QString &text, const QUrl &url, QObject *parent)
    : QObject(parent), m_maxBytes(0), m_timeoutSeconds(0)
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

void HttpTransfer::readHeaders()
{
    if (m_finished || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    // Headers of a redirect that Qt follows itself are not the answer.
    if (code >= 300 && code < 400 && !m_reply->header(QNetworkRequest::LocationHeader).isNull())
        return;
    m_response.status = code;
    m_response.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    m_response.headers = m_reply->rawHeaderPairs();
    if (ContentDecoder::decodes(m_reply->rawHeader("Content-Encoding"))) {
        // It counts the compressed bytes, not the body the caller gets.
        m_response.headers.removeIf([](const auto &header) {
            return header.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
        });
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxBytes) {
        fail(HttpError::TooLarge,
             tr("The answer of %1 is %2 MB, more than the %3 MB allowed.")
                 .arg(m_response.finalUrl.toDisplayString(), megabytes(length.toLongLong()),
                      megabytes(m_maxBytes)));
        return;
    }
    if (!m_headersReceived) {
        m_headersReceived = true;
        emit headersArrived();
    }
}

void HttpTransfer::readBody()
{
    if (m_finished || !m_reply)
        return;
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

void HttpTransfer::fail(HttpError error, const QString &text)
{
    if (m_finished)
        return;
    m_response.error = error;
    m_response.errorText = text;
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
    complete();
}

void HttpTransfer::onReplyFinished()
{
    if (m_finished || !m_reply)
        return;
    readHeaders();
    readBody();
    if (m_finished)
        return;
    m_response.finalUrl = m_reply->url();
    const QNetworkReply::NetworkError code = m_reply->error();
    if (code != QNetworkReply::NoError && !(isHttpStatusError(code) && m_response.status > 0)) {
        HttpError kind = HttpError::Network;
        if (code == QNetworkReply::TooManyRedirectsError || code == QNetworkReply::InsecureRedirectError)
            kind = HttpError::Redirects;
        else if (code == QNetworkReply::ProtocolUnknownError)
            kind = HttpError::BadUrl;
        else if (code == QNetworkReply::OperationCanceledError)
            kind = HttpError::Stopped;
        m_response.error = kind;
        m_response.errorText = tr("%1: %2").arg(m_response.finalUrl.toDisplayString(), m_reply->errorString());
    }
    m_reply->deleteLater();
    complete();
}

void HttpTransfer::complete()
{
    m_finished = true;
    m_deadline.stop();
    emit finished();
}
