#pragma once

#include <QMetaObject>
#include <QString>

class FileTable;

// Downloaded album art lives in the temporary folder, named after the file's
// row index: "Album 007.jpg" for row 7.
class AlbumArtFiles
{
public:
    // tempFolder ends with "/".
    static QString pathFor(const QString &tempFolder, int row);

    // Keeps pictures with their files after row `removedRow` has left the
    // table: deletes that row's picture and renames the pictures of rows
    // removedRow+1..oldLastFile one index down.
    static void shiftAfterRemoval(const QString &tempFolder, int removedRow, int oldLastFile);

    // Calls shiftAfterRemoval for every row the table loses from now on.
    // Disconnect the returned connection to stop.
    static QMetaObject::Connection followRemovals(FileTable &table, const QString &tempFolder);
};
