#include "filetable/AlbumArtFiles.h"

#include "filetable/FileTable.h"

#include <QFile>

QString AlbumArtFiles::pathFor(const QString &tempFolder, int row)
{
    // The number pattern "00#": at least three digits.
    return tempFolder + QStringLiteral("Album %1.jpg").arg(row, 3, 10, QLatin1Char('0'));
}

void AlbumArtFiles::shiftAfterRemoval(const QString &tempFolder, int removedRow, int oldLastFile)
{
    QFile::remove(pathFor(tempFolder, removedRow));
    for (int row = removedRow + 1; row <= oldLastFile; ++row) {
        const QString from = pathFor(tempFolder, row);
        if (QFile::exists(from))
            QFile::rename(from, pathFor(tempFolder, row - 1));
    }
}

QMetaObject::Connection AlbumArtFiles::followRemovals(FileTable &table, const QString &tempFolder)
{
    return QObject::connect(&table, &FileTable::fileRemoved, &table, [&table, tempFolder](int removedRow) {
        // The row is already gone: the old last row is one past the new one.
        shiftAfterRemoval(tempFolder, removedRow, table.lastFile() + 1);
    });
}
