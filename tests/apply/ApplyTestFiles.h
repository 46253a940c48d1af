#pragma once

// A file table over real MP3 files in a temporary folder, with new tags and
// album art set the way the lookup page leaves them.

#include "common/CoverArt.h"
#include "common/Mp3Fixture.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace ApplyTestFiles {

inline TagFields tags(const QString &artist, const QString &album, const QString &title,
                      const QString &track = QStringLiteral("1"), const QString &genre = QStringLiteral("Rock"),
                      const QString &year = QStringLiteral("1999"))
{
    return {artist, album, title, track, genre, year};
}

// Writes an untagged MP3 file at `path` and appends it to the table as a
// changed row with `newTag`. Returns the row.
inline int addSong(FileTable &table, const QString &path, const TagFields &newTag)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!Mp3Fixture::writeTagged(path, tags("Old Artist", "Old Album", QFileInfo(path).baseName())))
        qFatal("could not write %s", qPrintable(path));
    const int row = table.appendFile(path, *TagFile::read(path));
    table.setNewTag(row, newTag);
    table.setChanged(row, true);
    return row;
}

inline QByteArray savedAsAlbumArt(const QImage &image, const QString &tempFolder, int row)
{
    const QString path = AlbumArtFiles::pathFor(tempFolder, row);
    if (!image.save(path, "JPEG", 90))
        qFatal("could not write %s", qPrintable(path));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A small real JPEG as the downloaded album art of `row`; returns its bytes.
inline QByteArray addAlbumArt(const QString &tempFolder, int row, QRgb colour = 0xff3060a0)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return savedAsAlbumArt(image, tempFolder, row);
}

// A cover of real size (see CoverArt) as the downloaded album art of `row`.
inline QByteArray addCoverArt(const QString &tempFolder, int row)
{
    return savedAsAlbumArt(CoverArt::image(quint32(row + 1)), tempFolder, row);
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ApplyTestFiles
