#include "scripthost/http/HttpText.h"

#include "scripthost/http/HttpResponse.h"

#include <QRegularExpression>
#include <QStringDecoder>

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

QString decodeResponse(const HttpResponse &response, bool lookForHtmlMeta)
{
    QByteArray charset = charsetOfContentType(response.header("Content-Type"));
    if (charset.isEmpty() && lookForHtmlMeta)
        charset = charsetOfHtmlMeta(response.body);
    return decode(response.body, charset);
}

} // namespace HttpText
