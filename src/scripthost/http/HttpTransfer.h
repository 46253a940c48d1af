#pragma once

#include "scripthost/http/HttpRequest.h"
#include "scripthost/http/HttpResponse.h"

#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

class ContentDecoder;
class HttpClient;
class QNetworkReply;

// One transfer, from the first request to the last byte of the answer. It
// goes through the stages every request of the program goes through:
//   - a GET asked before in this run is answered from the client's
//     AnswerCache, without a request or a wait;
//   - waits for its turn at the host (HostPacer: the minimum interval);
//   - sends (HttpClient::send builds every request that leaves);
//   - follows redirects itself, so each answer is seen on its own and the
//     final answer carries only its own headers;
//   - waits out a busy answer (503, 429: Retry-After, else 1 s, 2 s, 4 s)
//     and asks again, at most three times and only within the deadline;
//   - collects the final body, aborting as soon as it passes the size bound;
//     an answer to HEAD ends at its headers (after redirects too).
// Every wait is a timer: nothing spins, and stop() ends it at once. The
// deadline covers all of it, so a server that never answers, trickles, or
// sends gigabytes ends in a clear error with bounded memory. Emits finished()
// exactly once.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    HttpTransfer(HttpClient &client, const HttpRequest &request, QObject *parent = nullptr);
    // A transfer that failed before it began; it reports so from the event loop.
    HttpTransfer(HttpError error, const QString &text, const QUrl &url, QObject *parent = nullptr);
    ~HttpTransfer() override;

    bool isFinished() const { return m_finished; }
    const HttpResponse &response() const { return m_response; }
    // The response moved out, once finished: its body then has one owner.
    HttpResponse takeResponse() { return std::move(m_response); }
    // Bytes of the body received so far (all of it once finished).
    const QByteArray &bodySoFar() const { return m_response.body; }
    // Headers of the final answer arrived while the body may still be coming.
    bool headersReceived() const { return m_headersReceived; }

    // Ends the transfer now; it finishes with HttpError::Stopped.
    void stop(const QString &why = {});

signals:
    void headersArrived();
    void finished();

private:
    // What the answer now arriving is to the transfer.
    enum class Hop { Unknown, Final, Redirect, Busy };

    void answerFromMemory(const HttpResponse &kept);
    void sendWhenAllowed();
    void send();
    void readHeaders();
    bool asksHeadersOnly() const;
    void readBody();
    void onReplyFinished();
    void followRedirect();
    void askAgainLater();
    void fail(HttpError error, const QString &text);
    void dropReply();
    void complete();

    HttpClient *m_client = nullptr;
    HttpRequest m_asked;   // as the caller made it: what the answer is kept under
    HttpRequest m_request; // of the current hop
    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBytes = 0;
    std::unique_ptr<ContentDecoder> m_decoder; // the final answer's body, decompressed as it comes
    int m_timeoutSeconds = 0;
    int m_redirects = 0;
    int m_retries = 0;
    qint64 m_busyDelayMs = 0;
    Hop m_hop = Hop::Unknown;
    QTimer m_deadline;
    QTimer m_pause; // waiting for the host's turn (precise: a coarse timer may end early)
    HttpResponse m_response;
    bool m_headersReceived = false;
    bool m_finished = false;
};
