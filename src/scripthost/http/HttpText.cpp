#include "scripthost/http/HttpText.h"

#include "scripthost/http/HttpResponse.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace HttpText {

namespace {

// Labels that pages use for Latin-1 but mean Windows-1252, as every browser
// reads them.
QByteArray canonicalCharset(QByteArray label)
{
    label = label.trimmed().toLower();
    if (label == "iso-8859-1" || label == "latin1" || label == "iso8859-1" || label == "us-ascii"
        || label == "ascii" || label == "l1" || label == "cp1252")
        return "windows-1252";
    return label;
}

QString decodeWithBom(const QByteArray &bytes, bool *found)
{
    *found = true;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder(bytes);
    }
    *found = false;
    return {};
}

} // namespace

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    static const QRegularExpression pattern(QStringLiteral("charset\\s*=\\s*[\"']?([^\"';\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray charsetOfHtmlMeta(const QByteArray &html)
{
    // Browsers look only at the first bytes of a page for this.
    static const QRegularExpression pattern(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(html.left(4096)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool isHtml(const QByteArray &contentType)
{
    const QByteArray type = contentType.trimmed().toLower();
    return type.isEmpty() || type.startsWith("text/html") || type.startsWith("application/xhtml");
}

QString decode(const QByteArray &bytes, const QByteArray &charset)
{
    bool hadBom = false;
    QString text = decodeWithBom(bytes, &hadBom);
    if (hadBom)
        return text;
    const QByteArray name = canonicalCharset(charset);
    if (!name.isEmpty() && name != "utf-8" && name != "utf8") {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder(bytes);
    }
    return QString::fromUtf8(bytes);
}

QByteArray charsetOfResponse(const HttpResponse &response, bool lookForHtmlMeta)
{
    QByteArray charset = charsetOfContentType(response.header("Content-Type"));
    if (charset.isEmpty() && lookForHtmlMeta)
        charset = charsetOfHtmlMeta(response.body);
    return charset;
}

QString decodeResponse(const HttpResponse &response, bool lookForHtmlMeta)
{
    return decode(response.body, charsetOfResponse(response, lookForHtmlMeta));
}

bool isExactUtf8(const QByteArray &bytes, const QByteArray &charset)
{
    const QByteArray name = canonicalCharset(charset);
    if (!name.isEmpty() && name != "utf-8" && name != "utf8")
        return false;
    // A UTF-16 mark is no valid UTF-8; a UTF-8 mark would be dropped from the text.
    return !bytes.startsWith("\xEF\xBB\xBF") && QByteArrayView(bytes).isValidUtf8();
}

// Works from the end: each piece, cut where a character starts, is decoded
// into its place in the text, then cut off the bytes, whose memory shrinks.
QString takeUtf8(QByteArray &bytes)
{
    constexpr qsizetype kPiece = 1024 * 1024;
    auto isContinuation = [](char c) { return (uchar(c) & 0xC0) == 0x80; };
    qsizetype units = 0; // UTF-16 code units: a four-byte sequence makes two
    for (const char c : std::as_const(bytes)) {
        if (!isContinuation(c))
            units += uchar(c) >= 0xF0 ? 2 : 1;
    }
    QString text(units, Qt::Uninitialized);
    char16_t *end = reinterpret_cast<char16_t *>(text.data()) + units;
    while (!bytes.isEmpty()) {
        qsizetype start = qMax<qsizetype>(0, bytes.size() - kPiece);
        while (start > 0 && isContinuation(bytes.constData()[start]))
            --start;
        const QString piece = QString::fromUtf8(QByteArrayView(bytes).sliced(start));
        end -= piece.size();
        std::copy_n(reinterpret_cast<const char16_t *>(piece.utf16()), piece.size(), end);
        bytes.truncate(start);
        bytes.squeeze();
    }
    return text;
}

} // namespace HttpText
