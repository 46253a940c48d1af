#pragma once

#include <QByteArray>
#include <QString>

// Puts a picture into an MP3 file's ID3v2 tag as its front cover (an APIC
// frame of picture type 3), for the players that read only the embedded
// picture. Earlier front covers are replaced; every other frame (other
// pictures included) and the ID3v1 tag are kept, and the tag keeps its
// version (2.4 stays 2.4, anything else is written as 2.3). The file is
// changed in a copy beside it that is flushed to disk and renamed over it;
// through a link the file it points to is changed.
namespace EmbeddedAlbumArt {

struct Result
{
    bool ok = false;
    QString error; // a sentence for the user when !ok
};

Result embedFrontCover(const QString &mp3Path, const QByteArray &picture);

// "image/jpeg", "image/png", ... by the picture's first bytes.
QString mimeTypeOf(const QByteArray &picture);

} // namespace EmbeddedAlbumArt
