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
// The charset an answer declares (Content-Type, then for HTML a <meta>).
QByteArray charsetOfResponse(const HttpResponse &response, bool lookForHtmlMeta);
QString decodeResponse(const HttpResponse &response, bool lookForHtmlMeta);

// Whether decode(bytes, charset) reads the bytes as UTF-8 and they are valid
// UTF-8 without a byte-order mark: the text then gives back the very bytes.
bool isExactUtf8(const QByteArray &bytes, const QByteArray &charset);
// Decodes UTF-8 bytes while letting go of them piece by piece, so that the
// bytes and the text are never held whole together; `bytes` ends empty.
QString takeUtf8(QByteArray &bytes);

} // namespace HttpText
