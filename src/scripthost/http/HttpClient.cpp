#include "scripthost/http/HttpClient.h"

#include "scripthost/http/ContentDecoder.h"

#include "scripthost/http/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// Where people reach the project; services such as MusicBrainz ask for it.
constexpr char kProjectAddress[] = "https://github.com/vodovev/vodovev";
} // namespace

HttpClient::HttpClient(HttpSettings settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_manager(new QNetworkAccessManager(this))
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::userAgent()
{
    return QByteArray("Vodovev/") + VODOVEV_VERSION + " (+" + kProjectAddress + ")";
}

bool HttpClient::stopRequested() const
{
    return m_stopCheck && m_stopCheck();
}

void HttpClient::stopAll()
{
    emit stopping();
}

HttpTransfer *HttpClient::start(const HttpRequest &request, QObject *owner)
{
    const QString scheme = request.url.scheme().toLower();
    HttpTransfer *transfer = nullptr;
    if (!request.url.isValid() || request.url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        transfer = new HttpTransfer(HttpError::BadUrl,
                                    tr("Not a web address (http or https): %1").arg(request.url.toDisplayString()),
                                    request.url, owner);
    } else {
        transfer = new HttpTransfer(*this, request, owner);
    }
    connect(this, &HttpClient::stopping, transfer, [transfer] { transfer->stop(); });
    return transfer;
}

QNetworkReply *HttpClient::send(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // HttpTransfer follows redirects itself, one request at a time.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The transfer decompresses the body itself, so that the size bound counts
    // the decompressed bytes as they come; asking for the encodings here keeps
    // Qt from decompressing (all at once) on its own.
    networkRequest.setRawHeader("Accept-Encoding", ContentDecoder::acceptedEncodings());
    for (const auto &[name, value] : request.headers) {
        // An encoding the transfer cannot decode would reach the script as bytes.
        if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
            continue;
        networkRequest.setRawHeader(name, value);
    }
    // What a form sends, and what Qt would assume with a warning.
    if (!request.body.isEmpty() && !networkRequest.hasRawHeader("Content-Type"))
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    if (request.body.isEmpty() && request.method == "GET")
        return m_manager->get(networkRequest);
    // Qt knows that an answer to HEAD has no body only when it sent the HEAD
    // itself; as a custom verb it would wait for the Content-Length bytes
    // that real servers announce and never send.
    if (request.body.isEmpty() && request.method == "HEAD")
        return m_manager->head(networkRequest);
    return m_manager->sendCustomRequest(networkRequest, request.method, request.body);
}
