#pragma once

#include "scripthost/http/AnswerCache.h"
#include "scripthost/http/HttpRequest.h"
#include "scripthost/http/HttpSettings.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class HttpTransfer;

// The one transfer layer under Web, Net, the XML request objects and the
// album-art download: verified HTTPS, bounded redirects, gzip, the desktop's
// proxy, a User-Agent naming Vodovev, a deadline and a size bound for every
// transfer, a minimum interval per host, and a stop that reaches every
// running transfer. Every request that leaves the program is built by send(),
// and every answer comes back to the HttpTransfer that sent it.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(HttpSettings settings = {}, QObject *parent = nullptr);
    ~HttpClient() override;

    const HttpSettings &settings() const { return m_settings; }
    void setSettings(const HttpSettings &settings) { m_settings = settings; }

    static QByteArray userAgent();

    // Starts a transfer; the caller owns it. A request for anything but an
    // http or https address gives a transfer that has already failed.
    HttpTransfer *start(const HttpRequest &request, QObject *owner = nullptr);

    // Sends one request as it stands, redirects not followed: what an
    // HttpTransfer calls for each request it makes.
    QNetworkReply *send(const HttpRequest &request);

    // Asked while a synchronous call waits; true ends the wait with a stop.
    // The script host connects this to the engine's stop request.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    bool stopRequested() const;

    // The answers of this run, which repeated GETs are served from.
    AnswerCache &answers() { return m_answers; }

public slots:
    // Stops every transfer now running (the user's Stop, closing the window).
    void stopAll();

signals:
    void stopping();

private:
    HttpSettings m_settings;
    QNetworkAccessManager *m_manager;
    std::function<bool()> m_stopCheck;
    AnswerCache m_answers;
};
