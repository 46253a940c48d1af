/*
 * Tests the naming and shifting of album-art pictures, which are kept one per table row as
 * numbered files in a folder. names checks the file name pathFor builds for a row.
 * picturesFollowTheirFilesAfterRemoval calls shiftAfterRemoval on a folder that has a gap in it.
 * tableRemovalsMovePictures ties the folder to a FileTable with followRemovals and removes rows
 * only through the table.
 */
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY in a void helper records the failure and returns from the helper only, so the calling
// test goes on.
void writePicture(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class TestAlbumArtFiles : public QObject
{
    Q_OBJECT

private slots:
    // Row numbers get at least three digits, and wider ones keep every digit: 40000 is above the
    // signed 16-bit limit of 32767 and must still come out in full.
    void names_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "/t/Album 000.jpg";
        QTest::newRow("7") << 7 << "/t/Album 007.jpg";
        QTest::newRow("12") << 12 << "/t/Album 012.jpg";
        QTest::newRow("four digits") << 1234 << "/t/Album 1234.jpg";
        QTest::newRow("past 16 bits") << 40000 << "/t/Album 40000.jpg";
    }

    void names()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QCOMPARE(AlbumArtFiles::pathFor("/t/", row), name);
    }

    void picturesFollowTheirFilesAfterRemoval()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        // Rows 0..4; row 3 has no picture.
        for (int row : {0, 1, 2, 4})
            writePicture(AlbumArtFiles::pathFor(folder, row), "picture of file " + QByteArray::number(row));

        // With row 1 removed from rows 0..4, the checks below show the result: row 0 stays, rows
        // 2..4 each move down one, row 3's missing picture becomes row 2's, and file 1's picture
        // is gone, so three files are left.
        AlbumArtFiles::shiftAfterRemoval(folder, 1, 4);

        QCOMPARE(contentOf(AlbumArtFiles::pathFor(folder, 0)), QByteArray("picture of file 0"));
        QCOMPARE(contentOf(AlbumArtFiles::pathFor(folder, 1)), QByteArray("picture of file 2"));
        QCOMPARE(contentOf(AlbumArtFiles::pathFor(folder, 2)), QByteArray("<none>")); // file 3 had none
        QCOMPARE(contentOf(AlbumArtFiles::pathFor(folder, 3)), QByteArray("picture of file 4"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    }

    void tableRemovalsMovePictures()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        FileTable table;
        for (int row = 0; row < 3; ++row) {
            table.appendFile(QString("/m/%1.mp3").arg(row), {});
            writePicture(AlbumArtFiles::pathFor(folder, row), "picture of file " + QByteArray::number(row));
        }
        // From here on, each removeFile on the table shifts the pictures without any further call.
        AlbumArtFiles::followRemovals(table, folder);

        table.removeFile(0);
        table.removeFile(1); // file 2, now at row 1

        // Two removals leave only file 1, so its picture must now be the only file, under row 0's
        // name.
        QCOMPARE(table.count(), 1);
        QCOMPARE(contentOf(AlbumArtFiles::pathFor(folder, 0)), QByteArray("picture of file 1"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Album 000.jpg"});
    }
};

QTEST_GUILESS_MAIN(TestAlbumArtFiles)
#include "test_album_art_files.moc"
