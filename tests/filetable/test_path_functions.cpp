/*
 * Table-driven checks of the path helpers. FolderOf and FileNameOf split a path at its last '/',
 * FileExt4 takes a name's last four characters, and HasMp3Extension and FileExists answer yes or
 * no. The rows pin the edge cases: empty input, no separator, a trailing separator and surrounding
 * white space.
 */
#include "filetable/PathFunctions.h"

#include <QTemporaryDir>
#include <QTest>

class TestPathFunctions : public QObject
{
    Q_OBJECT

private slots:
    void folderAndFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("full path") << "/music/a/song.mp3" << "/music/a/" << "song.mp3";
        // Only spaces around the file name are trimmed; the tab row below shows other white space
        // is kept.
        QTest::newRow("spaces around name") << "/music/  song.mp3  " << "/music/" << "song.mp3";
        QTest::newRow("inner spaces kept") << "/m/my song.mp3" << "/m/" << "my song.mp3";
        QTest::newRow("tab is not trimmed") << "/m/\tx.mp3" << "/m/" << "\tx.mp3";
        // Without any '/' both parts are empty; the whole string is not taken as a file name.
        QTest::newRow("bare name") << "song.mp3" << "" << "";
        QTest::newRow("ends with separator") << "/music/a/" << "/music/a/" << "";
        QTest::newRow("root file") << "/song.mp3" << "/" << "song.mp3";
        QTest::newRow("backslash is no separator") << "C:\\music\\song.mp3" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        // The folder keeps everything up to and including the last '/', doubled separators
        // included.
        QTest::newRow("double separator") << "/a//b.mp3" << "/a//" << "b.mp3";
    }

    void folderAndFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QCOMPARE(FolderOf(path), folder);
        QCOMPARE(FileNameOf(path), fileName);
    }

    void fileExt4_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("isMp3");

        QTest::newRow("lower") << "song.mp3" << ".mp3" << true;
        QTest::newRow("case kept") << "SONG.MP3" << ".MP3" << true;
        QTest::newRow("mixed case") << "a.Mp3" << ".Mp3" << true;
        QTest::newRow("exactly four") << ".mp3" << ".mp3" << true;
        // A name shorter than four characters gives an empty ending.
        QTest::newRow("three characters") << "mp3" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("other ending") << "song.ogg" << ".ogg" << false;
        // The last four characters are returned whether or not they start with a dot.
        QTest::newRow("longer ending") << "song.mp3x" << "mp3x" << false;
    }

    void fileExt4()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(bool, isMp3);
        QCOMPARE(FileExt4(name), ext);
        QCOMPARE(HasMp3Extension(name), isMp3);
    }

    void fileExists()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("x.mp3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QVERIFY(FileExists(dir.path()));      // a folder counts
        QVERIFY(FileExists(dir.path() + "/")); // also written with its separator
        QVERIFY(FileExists(file.fileName()));
        QVERIFY(!FileExists(dir.filePath("missing.mp3")));
        // An empty path does not count as existing.
        QVERIFY(!FileExists(QString()));
    }
};

QTEST_GUILESS_MAIN(TestPathFunctions)
#include "test_path_functions.moc"
