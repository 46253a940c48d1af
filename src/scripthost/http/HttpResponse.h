#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// How a transfer ended when it did not bring a complete HTTP answer.
enum class HttpError {
    None,
    BadUrl,        // not an http or https address
    Timeout,       // the whole transfer took longer than allowed
    TooLarge,      // the body passed the size bound
    Stopped,       // cancelled by the script or stopped by the user
    Redirects,     // too many redirects, or a redirect to a less safe address
    Network,       // no connection, refused, reset, TLS failure, ...
};

// The outcome of one transfer. An answer with an HTTP error status (404,
// 503, ...) is a complete response with its body, not an HttpError.
struct HttpResponse
{
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl finalUrl;
    HttpError error = HttpError::None;
    QString errorText;

    bool completed() const { return error == HttpError::None; }
    // The value of the first header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray &name) const;
    // "HTTP/1.1 <status> <reason>" and every header as "Name: value", each
    // line ended by CR LF, with an empty line at the end, as raw headers read.
    QByteArray rawHeaders() const;
    // Every header as "Name: value" CR LF, without the status line.
    QByteArray headerLines() const;
};
