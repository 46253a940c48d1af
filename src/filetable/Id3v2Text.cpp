/*
 * Decodes and encodes the content of ID3v2 text frames and reads genre names from it. values reads
 * the leading encoding byte, splits the rest at terminators one or two bytes wide with pieces, and
 * decodes each piece with decodeValue. encode, encodeList and joinedWithSlash go the other way
 * through encodeIn: Latin-1 when every character fits in one byte, else UTF-16 little-endian with
 * an FF FE byte-order mark. genres resolves numeric references through TagLib's ID3v1 genre list
 * and reads version 2.3 parenthesised references with addVersion3Genres.
 */
#include "filetable/Id3v2Text.h"

#include <taglib/id3v1genres.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Id3v2Text {
namespace {

enum Encoding { Latin1 = 0, Utf16 = 1, Utf16BigEndian = 2, Utf8 = 3 };

int terminatorSize(int encoding)
{
    // An unknown encoding byte gets a one-byte terminator, in line with decodeValue reading it as
    // Latin-1.
    return encoding == Utf16 || encoding == Utf16BigEndian ? 2 : 1;
}

QString decodeValue(const QByteArray &bytes, int encoding)
{
    switch (encoding) {
    case Utf8: return QString::fromUtf8(bytes);
    case Utf16BigEndian: return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    // Encoding 1 drops a leading byte-order mark and follows it; without one, the bytes are read
    // as little-endian.
    case Utf16:
        if (bytes.startsWith("\xFE\xFF"))
            return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
        if (bytes.startsWith("\xFF\xFE"))
            return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    default: return QString::fromLatin1(bytes);
    }
}

// Splits at terminators; in UTF-16 only at even offsets.
QList<QByteArray> pieces(const QByteArray &text, int width)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    // Example at width 2: "A\0\0\0B\0" is split at offset 2 into "A\0" and "B\0". The zero pair at
    // offsets 1 and 2 is never tested, because it straddles a character.
    for (qsizetype at = 0; at + width <= text.size(); at += width) {
        if (text.at(at) == 0 && (width == 1 || text.at(at + 1) == 0)) {
            parts.append(text.mid(start, at - start));
            start = at + width;
        }
    }
    // A terminator at the very end leaves start at the size, so no empty value follows it. Two
    // terminators in a row still give an empty piece between them.
    if (start < text.size())
        parts.append(text.mid(start));
    return parts;
}

bool isLatin1(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QString genreName(const QString &reference)
{
    if (reference == u"RX")
        return QStringLiteral("Remix");
    if (reference == u"CR")
        return QStringLiteral("Cover");
    bool isNumber = false;
    const int number = reference.toInt(&isNumber);
    if (!isNumber)
        return reference;
    const TagLib::String name = TagLib::ID3v1::genre(number);
    // TagLib gives an empty name for a number outside its list.
    return name.isEmpty() ? QStringLiteral("Unknown") : QString::fromStdString(name.to8Bit(true));
}

bool isReference(const QString &text)
{
    if (text == u"RX" || text == u"CR")
        return true;
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

void appendOnce(QStringList &names, const QString &name)
{
    // Skips empty names and duplicates, so each name keeps the place where it first appeared.
    if (!name.isEmpty() && !names.contains(name))
        names.append(name);
}

// "(51)(39)", "(0)Blues Rock", "((Parenthesis)", "Rock".
void addVersion3Genres(QStringList &names, const QString &value)
{
    // "(0)Blues Rock": the loop resolves "0", stops at 'B' and appends "Blues Rock".
    // "((Parenthesis)": it stops at once, and one "(" is dropped, giving "(Parenthesis)".
    qsizetype at = 0;
    while (at < value.size() && value.at(at) == u'(') {
        if (value.mid(at, 2) == u"((")
            break; // the rest is text starting with "("
        const qsizetype close = value.indexOf(u')', at);
        // A "(" with no ")" after it, or with text that is not a reference, ends the references;
        // the rest is kept as text.
        if (close < 0 || !isReference(value.mid(at + 1, close - at - 1)))
            break;
        appendOnce(names, genreName(value.mid(at + 1, close - at - 1)));
        at = close + 1;
    }
    QString rest = value.mid(at);
    if (rest.startsWith(u"(("))
        rest.remove(0, 1);
    appendOnce(names, rest);
}

QByteArray encodeIn(const QString &text, int encoding)
{
    switch (encoding) {
    case Utf8: return text.toUtf8();
    case Utf16BigEndian: return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Utf16: return "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    default: return text.toLatin1();
    }
}

} // namespace

QStringList values(const QByteArray &content)
{
    if (content.isEmpty())
        return {};
    const int encoding = content.at(0);
    QStringList texts;
    for (const QByteArray &piece : pieces(content.mid(1), terminatorSize(encoding)))
        texts.append(decodeValue(piece, encoding));
    return texts;
}

QByteArray encode(const QString &text)
{
    // The encoding byte comes first, then the text.
    if (isLatin1(text))
        return char(Latin1) + text.toLatin1();
    return char(Utf16) + encodeIn(text, Utf16);
}

QByteArray encodeList(const QStringList &texts)
{
    const bool latin1 = std::all_of(texts.cbegin(), texts.cend(), isLatin1);
    const int encoding = latin1 ? Latin1 : Utf16;
    QList<QByteArray> pieces;
    for (const QString &text : texts)
        pieces.append(encodeIn(text, encoding));
    // Example: {"a", "b"} in Latin-1 gives 00 'a' 00 'b'. In UTF-16 each piece carries its own FF
    // FE mark.
    return char(encoding) + pieces.join(QByteArray(terminatorSize(encoding), '\0'));
}

QByteArray joinedWithSlash(const QByteArray &content)
{
    const QStringList texts = values(content);
    // Content with fewer than two values is returned unchanged, so empty content never reaches
    // content.at(0).
    if (texts.size() < 2)
        return content;
    const int encoding = content.at(0);
    return char(encoding) + encodeIn(texts.join(u'/'), encoding);
}

QStringList genres(const QStringList &values, int version)
{
    QStringList names;
    for (const QString &value : values) {
        // In version 4 a value such as "(17)" is not a reference, so it is kept as text.
        if (version >= 4)
            appendOnce(names, isReference(value) ? genreName(value) : value);
        else
            addVersion3Genres(names, value);
    }
    return names;
}

} // namespace Id3v2Text
