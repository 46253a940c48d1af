/*
 * Implements the text clean-up helpers as single passes over the text by index, each building a
 * new string. Letter tests convert a character to its Windows-1252 byte first. stripTags finishes
 * through the same space trimming that trimSpaces provides here.
 */
#include "scripthost/text/TextHelpers.h"

#include "vbscript/Windows1252.h"

namespace {

bool isCodePageLetter(QChar c)
{
    return Windows1252::isAlpha(Windows1252::toByte(c));
}

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    // Only U+0020 is trimmed. An all-space text leaves first past last, and mid then returns an
    // empty text.
    while (first <= last && text[first] == u' ')
        ++first;
    while (last >= first && text[last] == u' ')
        --last;
    return text.mid(first, last - first + 1);
}

} // namespace

namespace TextHelpers {

QString stripTags(const QString &html)
{
    QString text = html;
    const qsizetype length = text.size();
    qsizetype open = text.indexOf(u'<');
    while (open >= 0) {
        qsizetype close = text.indexOf(u'>', open);
        // `length` is read before the loop, which is safe because blanking swaps one character for
        // one, so the length never changes.
        if (close < 0)
            close = length - 1;
        for (qsizetype i = open; i <= close; ++i)
            text[i] = u' ';
        open = text.indexOf(u'<', close + 1);
    }
    // Entities are decoded after blanking, so any inside a tag are already gone.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return trimSpaces(text);
}

QString trimExtra(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !isCodePageLetter(text[first]))
        ++first;
    // With no letter at all, the result is empty. This also guarantees the backward loop below
    // finds a letter and stops.
    if (first == text.size())
        return QString();
    qsizetype last = text.size() - 1;
    while (!isCodePageLetter(text[last]))
        --last;
    return text.mid(first, last - first + 1);
}

QString findYear(const QString &text)
{
    int run = 0;
    for (qsizetype j = 0; j < text.size(); ++j) {
        const char16_t c = text[j].unicode();
        // `run` counts consecutive ASCII digits. For "ab12345" it reaches 4 at index 5 and returns
        // mid(2, 4), "1234".
        run = (c >= u'0' && c <= u'9') ? run + 1 : 0;
        if (run == 4)
            return text.mid(j - 3, 4);
    }
    return QString();
}

QString formatInternet(const QString &text)
{
    // Web services read addresses as UTF-8 today; a code-page byte would
    // reach them as a broken character.
    const QByteArray bytes = text.toUtf8();
    QString result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Any other byte is escaped, including each byte of a multi-byte character. For example,
        // "é" is encoded as C3 A9 and becomes "%C3%A9".
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
            result += QLatin1Char(byte);
        } else {
            result += u'%';
            // QString::number gives lower-case digits without padding, so byte 10 becomes "a",
            // then "A", then "0A".
            result += QString::number(code, 16).toUpper().rightJustified(2, u'0');
        }
    }
    return result;
}

} // namespace TextHelpers
