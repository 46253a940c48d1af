#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts of ID3v2 text frames: encoding byte, then one or more values
// separated by a terminator.
namespace Id3v2Text {

// Values as stored: Latin-1, UTF-16 with byte-order mark, UTF-16BE or UTF-8.
// A terminator at the end does not add an empty value.
QStringList values(const QByteArray &content);

// One text as frame content: Latin-1 when it fits, else UTF-16 with a
// byte-order mark.
QByteArray encode(const QString &text);

// Several texts as one frame content, separated by terminators as version 2.4
// holds several values and user texts hold their description: Latin-1 when
// all fit, else UTF-16 with a byte-order mark before each text.
QByteArray encodeList(const QStringList &texts);

// The same content with its values joined by "/" (the 2.3 way of holding
// several values), in the same encoding.
QByteArray joinedWithSlash(const QByteArray &content);

// Genre names of a genre frame's values. Version 2.3 and older: "(17)" is a
// genre number, "(RX)" and "(CR)" remix and cover, "((" starts a text that
// begins with "(", and text after the references refines them. Version 2.4:
// each value is a number, "RX", "CR" or a name. A number outside the genre
// list reads "Unknown".
QStringList genres(const QStringList &values, int version);

} // namespace Id3v2Text
