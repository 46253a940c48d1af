#pragma once

#include "scripthost/http/HttpResponse.h"

#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

class ContentDecoder;
class QNetworkReply;

// One running transfer. It collects the body as it arrives, decompressing it
// itself, and aborts as soon as the decompressed body passes the size bound
// or the deadline passes, so a server that never answers, trickles, sends
// gigabytes or a small archive that inflates to gigabytes ends in a clear
// error with bounded memory. Every download (Web, Net, the XML objects, the
// album art) comes through here. Emits finished() exactly once.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    HttpTransfer(QNetworkReply *reply, qint64 maxBytes, int timeoutSeconds, QObject *parent = nullptr);
    // A transfer that failed before it began; it reports so from the event loop.
    HttpTransfer(HttpError error, const QString &text, const QUrl &url, QObject *parent = nullptr);
    ~HttpTransfer() override;

    bool isFinished() const { return m_finished; }
    const HttpResponse &response() const { return m_response; }
    // Bytes of the body received so far (all of it once finished).
    const QByteArray &bodySoFar() const { return m_response.body; }
    // Headers arrived (status known) while the body may still be coming.
    bool headersReceived() const { return m_headersReceived; }

    // Ends the transfer now; it finishes with HttpError::Stopped.
    void stop(const QString &why = {});

signals:
    void headersArrived();
    void finished();

private:
    void readHeaders();
    void readBody();
    void fail(HttpError error, const QString &text);
    void onReplyFinished();
    void complete();

    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<ContentDecoder> m_decoder; // made when the answer's headers are known
    qint64 m_maxBytes;
    int m_timeoutSeconds;
    QTimer m_deadline;
    HttpResponse m_response;
    bool m_headersReceived = false;
    bool m_finished = false;
};
