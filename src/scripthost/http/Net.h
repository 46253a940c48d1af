#pragma once

#include "scripthost/http/HttpResponse.h"

#include "vbscript/SimpleHostObject.h"

#include <QObject>
#include <QPointer>

class HttpClient;
class HttpTransfer;

// The transfer object that scripts use as `Net` and that downloads album
// art. Scripts:
//   OpenURL(url [, type])          waits and returns the answer: text (type 0,
//                                  icString) or a Byte array (1, icByteArray)
//   Execute url, op, data, hdrs    starts a request (GET, POST, HEAD, PUT, ...)
//   StillExecuting                 True while it runs
//   GetChunk(size [, type])        the next part of the answer, "" at the end
//   GetHeader([name])              one header, or the status line and all headers
//   ResponseCode, ResponseInfo     number and text of the last failure (0, "")
//   Cancel, RequestTimeout (s), URL
// An answer with an HTTP error status (404, 503, ...) is not a failure: its
// body is the result, as with the original control. Failures raise (OpenURL)
// or set ResponseCode (Execute): kErrorBadUrl, kErrorConnect, kErrorTimeout,
// kErrorTooLarge, or the engine's stop number when the user stopped it.
//
// Create it with std::make_shared: scripts hold it like any other object.
class Net : public QObject, public vbs::SimpleHostObject
{
    Q_OBJECT
public:
    static constexpr int kErrorBadUrl = 35751;
    static constexpr int kErrorConnect = 35754;
    static constexpr int kErrorTooLarge = 35755;
    static constexpr int kErrorTimeout = 35761;
    static constexpr int kErrorStillExecuting = 35764;

    explicit Net(HttpClient &client);
    ~Net() override;

    // What the album-art download uses: start a plain GET, poll
    // stillExecuting() (or wait for finished()), then take the bytes.
    void startFetch(const QUrl &url);
    bool stillExecuting() const;
    // Up to maxBytes of the answer not yet taken.
    QByteArray takeBytes(qint64 maxBytes);
    // The HTTP status of the last answer (0 when none arrived).
    int httpStatus() const { return m_response.status; }
    // True when the last transfer brought a 2xx answer.
    bool succeeded() const;
    int responseCode() const { return m_responseCode; }
    QString responseInfo() const { return m_responseInfo; }
    void cancel();

signals:
    void finished();

private:
    void registerMembers();
    void execute(const QUrl &url, const QByteArray &method, const QByteArray &body, const QString &headers);
    void onFinished();
    void waitUntilDone();
    vbs::Variant openUrl(const QString &url, int type);
    vbs::Variant getChunk(qint64 size, int type);
    vbs::Variant getHeader(const QString &name) const;
    [[noreturn]] void raiseFailure() const;

    HttpClient &m_client;
    QPointer<HttpTransfer> m_transfer;
    HttpResponse m_response;
    QString m_text;           // the answer decoded, for text chunks
    bool m_textDecoded = false;
    qint64 m_byteCursor = 0;
    qsizetype m_textCursor = 0;
    int m_responseCode = 0;
    QString m_responseInfo;
    int m_timeoutSeconds = 0; // 0: the client's setting
    QString m_url;
};
