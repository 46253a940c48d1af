#pragma once

#include <QByteArray>
#include <QString>

struct HttpResponse;

// Turns the bytes of an answer into text the way browsers do: a byte-order
// mark first, then the charset the Content-Type declares, then (for HTML) a
// <meta> charset near the top, else UTF-8. Bytes invalid in that charset
// become U+FFFD; they never make the decoding fail.
namespace HttpText {

QByteArray charsetOfContentType(const QByteArray &contentType);
QByteArray charsetOfHtmlMeta(const QByteArray &html);
bool isHtml(const QByteArray &contentType);
QString decode(const QByteArray &bytes, const QByteArray &charset);
QString decodeResponse(const HttpResponse &response, bool lookForHtmlMeta);

} // namespace HttpText
