#pragma once

#include "scripthost/http/HttpResponse.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;

// One running transfer. It collects the body as it arrives and aborts as soon
// as the body passes the size bound or the deadline passes, so a server that
// never answers, trickles, or sends gigabytes ends in a clear error with
// bounded memory. Emits finished() exactly once.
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
    qint64 m_maxBytes;
    int m_timeoutSeconds;
    QTimer m_deadline;
    HttpResponse m_response;
    bool m_headersReceived = false;
    bool m_finished = false;
};
