/*
 * Implements the Inet script object on top of HttpClient transfers. execute() drops any running
 * transfer, clears the stored answer and read cursors, and starts a new transfer whose finished
 * signal lands in onFinished(). onFinished() copies the response and turns its HttpError into
 * ResponseCode and ResponseInfo. The synchronous calls OpenURL and GetChunk wait through HttpWait
 * before reading. Byte reads and text reads keep separate cursors into the stored body and its
 * decoded text, so each call continues where the last call of the same kind stopped.
 */
#include "scripthost/http/Net.h"

#include "scripthost/http/HttpClient.h"
#include "scripthost/http/HttpText.h"
#include "scripthost/http/HttpTransfer.h"
#include "scripthost/http/HttpVariant.h"
#include "scripthost/http/HttpWait.h"

#include "vbscript/Coerce.h"

namespace {

constexpr int kAsText = 0;      // icString
constexpr int kAsBytes = 1;     // icByteArray

// A missing or Empty argument means text; any number other than 0 or 1 raises InvalidCall, so a
// bad type fails before any request is made.
int dataType(vbs::Args args, size_t index)
{
    if (args.size() <= index || args[index].isEmpty())
        return kAsText;
    const int type = vbs::toLong(args[index]);
    if (type != kAsText && type != kAsBytes)
        vbs::raiseError(vbs::ErrorCode::InvalidCall);
    return type;
}

// Splits at the first colon of each line, so "Host: a:80" gives the value "a:80". Trimming removes
// a trailing "\r", so CRLF text works as well. Lines with no colon, or with a colon at position 0,
// are skipped.
QList<QPair<QByteArray, QByteArray>> parseHeaderLines(const QString &text)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            headers.append({line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8()});
    }
    return headers;
}

// Redirects and Network share kErrorConnect. The return after the switch covers values outside the
// enum. None gives 0, which is also what an HTTP error status such as 404 yields.
int errorNumber(HttpError error)
{
    switch (error) {
    case HttpError::None: return 0;
    case HttpError::BadUrl: return Net::kErrorBadUrl;
    case HttpError::Timeout: return Net::kErrorTimeout;
    case HttpError::TooLarge: return Net::kErrorTooLarge;
    case HttpError::Stopped: return vbs::kStoppedErrorNumber;
    case HttpError::Redirects:
    case HttpError::Network: return Net::kErrorConnect;
    }
    return Net::kErrorConnect;
}

} // namespace

Net::Net(HttpClient &client) : vbs::SimpleHostObject(QStringLiteral("Inet")), m_client(client)
{
    registerMembers();
}

Net::~Net() = default;

void Net::registerMembers()
{
    // An omitted or Empty URL argument falls back to the URL property, as it also does in Execute.
    addMethod("OpenURL", 0, 2, [this](vbs::Args a) {
        const QString url = a.size() > 0 && !a[0].isEmpty() ? vbs::toString(a[0]) : m_url;
        return openUrl(url, dataType(a, 1));
    });
    // The method is trimmed and upper-cased ("post " becomes "POST") and defaults to GET. The
    // arguments are converted before the busy check, so a bad argument raises its own error first.
    addMethod("Execute", 0, 4, [this](vbs::Args a) {
        const QString url = a.size() > 0 && !a[0].isEmpty() ? vbs::toString(a[0]) : m_url;
        const QByteArray method = a.size() > 1 && !a[1].isEmpty() ? vbs::toString(a[1]).trimmed().toUpper().toLatin1()
                                                                  : QByteArray("GET");
        const QByteArray body = a.size() > 2 ? HttpVariant::requestBody(a[2]) : QByteArray();
        const QString headers = a.size() > 3 && !a[3].isEmpty() ? vbs::toString(a[3]) : QString();
        if (stillExecuting())
            vbs::raiseError(kErrorStillExecuting, tr("Still executing the last request."));
        execute(QUrl(url.trimmed()), method, body, headers);
    });
    addProperty("StillExecuting", [this] { return vbs::Variant(stillExecuting()); });
    addMethod("GetChunk", 1, 2, [this](vbs::Args a) { return getChunk(vbs::toLong(a[0]), dataType(a, 1)); });
    addMethod("GetHeader", 0, 1, [this](vbs::Args a) {
        return getHeader(a.empty() || a[0].isEmpty() ? QString() : vbs::toString(a[0]));
    });
    addMethod("Cancel", 0, 0, [this](vbs::Args) { cancel(); });
    addProperty("ResponseCode", [this] { return vbs::Variant(m_responseCode); });
    addProperty("ResponseInfo", [this] { return vbs::Variant(m_responseInfo); });
    // Reading shows the client's setting while no positive value has been set, so a script sees
    // the limit that actually applies.
    addProperty("RequestTimeout",
                [this] { return vbs::Variant(m_timeoutSeconds > 0 ? m_timeoutSeconds : m_client.settings().timeoutSeconds); },
                [this](const vbs::Variant &v) {
                    const qint32 seconds = vbs::toLong(v);
                    if (seconds < 0)
                        vbs::raiseError(vbs::ErrorCode::InvalidCall);
                    // 0 means "no limit" to the original control; a transfer
                    // without end could only be stopped by hand, so the
                    // setting's limit applies instead.
                    m_timeoutSeconds = seconds;
                });
    addProperty("URL", [this] { return vbs::Variant(m_url); },
                [this](const vbs::Variant &v) { m_url = vbs::toString(v); });
}

void Net::startFetch(const QUrl &url)
{
    execute(url, "GET", {}, {});
}

// cancel() runs first so that a still-running transfer can no longer reach onFinished. Every
// answer field and both cursors are then reset, so no read returns data from the previous answer.
void Net::execute(const QUrl &url, const QByteArray &method, const QByteArray &body, const QString &headers)
{
    cancel();
    m_url = url.toString();
    m_response = HttpResponse();
    m_text.clear();
    m_textDecoded = false;
    m_byteCursor = 0;
    m_textCursor = 0;
    m_responseCode = 0;
    m_responseInfo.clear();

    HttpRequest request;
    request.url = url;
    request.method = method;
    request.body = body;
    request.headers = parseHeaderLines(headers);
    request.timeoutSeconds = m_timeoutSeconds;
    m_transfer = m_client.start(request, this);
    // Parented to this object, so the transfer goes away with it at the latest.
    connect(m_transfer, &HttpTransfer::finished, this, &Net::onFinished);
}

// A finished signal from a transfer that has since been replaced or cancelled is ignored. The
// transfer is only scheduled for deletion, because this runs inside its own signal.
void Net::onFinished()
{
    HttpTransfer *transfer = qobject_cast<HttpTransfer *>(sender());
    if (!transfer || transfer != m_transfer)
        return;
    m_response = transfer->response();
    m_responseCode = errorNumber(m_response.error);
    m_responseInfo = m_response.errorText;
    m_transfer = nullptr;
    transfer->deleteLater();
    emit finished();
}

bool Net::stillExecuting() const
{
    return m_transfer && !m_transfer->isFinished();
}

// A 404 answer is completed but not succeeded: it needs both a completed transfer and a status
// from 200 to 299.
bool Net::succeeded() const
{
    return !stillExecuting() && m_response.completed() && m_response.status >= 200 && m_response.status < 300;
}

// Disconnecting before deleteLater keeps a late finished signal from overwriting the stored
// answer.
void Net::cancel()
{
    if (!m_transfer)
        return;
    HttpTransfer *transfer = m_transfer;
    m_transfer = nullptr;
    transfer->disconnect(this);
    transfer->deleteLater();
}

// Waits with no time limit; it returns at once when no transfer is current.
void Net::waitUntilDone()
{
    if (m_transfer)
        HttpWait::untilFinished(*m_transfer, m_client);
}

// Example: with a 10-byte body and the cursor at 8, maxBytes 5 gives 2 bytes and moves the cursor
// to 10; the next call gives an empty array. A negative maxBytes gives an empty array.
QByteArray Net::takeBytes(qint64 maxBytes)
{
    const QByteArray part = m_response.body.mid(m_byteCursor, qMax<qint64>(0, maxBytes));
    m_byteCursor += part.size();
    return part;
}

// A user stop raises the engine's own stop number and text rather than ResponseInfo.
void Net::raiseFailure() const
{
    if (m_response.error == HttpError::Stopped)
        throw vbs::ScriptError(vbs::kStoppedErrorNumber, vbs::kStoppedErrorText);
    throw vbs::ScriptError(m_responseCode, m_responseInfo);
}

// execute() has just reset both cursors, so taking body.size() bytes, or int max characters,
// returns the whole answer.
vbs::Variant Net::openUrl(const QString &url, int type)
{
    if (stillExecuting())
        vbs::raiseError(kErrorStillExecuting, tr("Still executing the last request."));
    execute(QUrl(url.trimmed()), "GET", {}, {});
    waitUntilDone();
    if (!m_response.completed())
        raiseFailure();
    return type == kAsBytes ? vbs::Variant(HttpVariant::byteArray(takeBytes(m_response.body.size())))
                            : getChunk(std::numeric_limits<int>::max(), kAsText);
}

vbs::Variant Net::getChunk(qint64 size, int type)
{
    if (size < 0)
        vbs::raiseError(vbs::ErrorCode::InvalidCall);
    // A chunk asked for before the end waits for the end, so that an empty
    // chunk always means "nothing more".
    waitUntilDone();
    // Byte and text cursors are independent: after 5 bytes have been taken, the first text chunk
    // still starts at character 0.
    if (type == kAsBytes)
        return HttpVariant::byteArray(takeBytes(size));
    if (!m_textDecoded) {
        // The body is decoded once per answer; execute() clears m_textDecoded so that a new answer
        // is decoded again.
        m_text = HttpText::decodeResponse(m_response, HttpText::isHtml(m_response.header("Content-Type")));
        m_textDecoded = true;
    }
    // The length is capped at the text size so that a large qint64 request fits qsizetype.
    const QString part = m_text.mid(m_textCursor, qsizetype(qMin<qint64>(size, m_text.size())));
    m_textCursor += part.size();
    return vbs::Variant(part);
}

vbs::Variant Net::getHeader(const QString &name) const
{
    // An empty name returns the raw status line and headers instead of a single header.
    if (name.isEmpty())
        return vbs::Variant(QString::fromUtf8(m_response.rawHeaders()));
    return vbs::Variant(QString::fromUtf8(m_response.header(name.toLatin1())));
}
