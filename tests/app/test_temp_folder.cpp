/*
 * Tests the per-run temporary folder. preferredPath joins a parent folder and the process id
 * written in upper-case hex. create makes that folder, or another one when it cannot.
 * removeWithPictures deletes the .jpg and .JPG pictures, then removes the folder if nothing else
 * is left in it. Each test works under its own QTemporaryDir, so the real temporary folder is
 * never touched.
 */
#include "app/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TempFolderTest : public QObject
{
    Q_OBJECT

private:
    // Writes one byte so the file exists with content. If the open fails, QVERIFY returns from
    // this helper only: the failure is recorded, but the calling test carries on.
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

private slots:
    // Each row gives a parent, a process id and the exact expected string, which is compared as
    // text.
    void pathIsTempThenProcessIdInUpperHex_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/var/tmp" << qint64(0xA03B2) << "/var/tmp/A03B2/";
        // A trailing separator on the parent is kept and gives a double slash, so the path is
        // joined as text without being normalised; 255 becomes FF.
        QTest::newRow("trailing slash") << "/var/tmp/" << qint64(255) << "/var/tmp//FF/";
        // 0x0C becomes the single digit C, with no zero padding.
        QTest::newRow("no leading zeros") << "/t" << qint64(0x0C) << "/t/C/";
    }

    void pathIsTempThenProcessIdInUpperHex()
    {
        QFETCH(QString, temp);
        QFETCH(qint64, pid);
        QFETCH(QString, expected);
        QCOMPARE(TempFolder::preferredPath(temp, pid), expected);
    }

    void unsetTempUsesSystemTemporaryFolder()
    {
        // A null parent falls back to QDir::tempPath(), and 0x1F is written as 1F.
        QCOMPARE(TempFolder::preferredPath(QString(), 0x1F),
                 QDir::tempPath() + QStringLiteral("/1F/"));
    }

    void createsTheFolderAndRemovesItWithItsPictures()
    {
        QTemporaryDir parent;
        const TempFolder folder = TempFolder::create(parent.path(), 0xBEEF);
        QCOMPARE(folder.path(), parent.path() + QStringLiteral("/BEEF/"));
        QVERIFY(folder.exists());

        // Pictures are recognised whichever letter case their extension uses.
        touch(folder.path() + QStringLiteral("Album 000.jpg"));
        touch(folder.path() + QStringLiteral("Album 012.JPG"));
        folder.removeWithPictures();
        QVERIFY(!QFileInfo::exists(folder.path()));
    }

    void folderWithOtherFilesStaysButLosesItsPictures()
    {
        QTemporaryDir parent;
        const TempFolder folder = TempFolder::create(parent.path(), 7);
        touch(folder.path() + QStringLiteral("Album 007.jpg"));
        // A file that is not a picture keeps the folder in place, although the picture beside it
        // is removed.
        touch(folder.path() + QStringLiteral("script-output.txt"));

        folder.removeWithPictures();
        QVERIFY(folder.exists());
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("Album 007.jpg")));
        QVERIFY(QFileInfo::exists(folder.path() + QStringLiteral("script-output.txt")));
    }

    void twoRunsHaveSeparateFolders()
    {
        QTemporaryDir parent;
        const TempFolder first = TempFolder::create(parent.path(), 100);
        const TempFolder second = TempFolder::create(parent.path(), 101);
        QVERIFY(first.path() != second.path());
        touch(second.path() + QStringLiteral("Album 001.jpg"));

        // Removing the first folder must not reach into the second one, whose picture stays.
        first.removeWithPictures();
        QVERIFY(QFileInfo::exists(second.path() + QStringLiteral("Album 001.jpg")));
        second.removeWithPictures();
    }

    // A folder that cannot be made, or one left over from an earlier run whose
    // process id came round again, gives a fresh folder elsewhere: pictures of
    // this run never mix with files the run did not make.
    void fallsBackWhenTheFolderCannotBeMade_data()
    {
        QTest::addColumn<bool>("leftOver");
        QTest::newRow("TEMP names no folder") << false;
        QTest::newRow("folder left over") << true;
    }

    void fallsBackWhenTheFolderCannotBeMade()
    {
        QFETCH(bool, leftOver);
        QTemporaryDir parent;
        // This parent does not exist, so the preferred folder under it cannot be made.
        QString temp = parent.filePath(QStringLiteral("missing"));
        if (leftOver) {
            temp = parent.path();
            // A 2A folder that already holds a picture stands for one left over by an earlier
            // process with the same id, 0x2A.
            QVERIFY(QDir().mkdir(parent.filePath(QStringLiteral("2A"))));
            touch(parent.filePath(QStringLiteral("2A/old.jpg")));
        }

        const TempFolder folder = TempFolder::create(temp, 0x2A);
        QVERIFY(folder.exists());
        QVERIFY(folder.path().endsWith(QLatin1Char('/')));
        // The fallback differs from the preferred path but ends in a slash like it, so file names
        // can be appended directly.
        QVERIFY(folder.path() != TempFolder::preferredPath(temp, 0x2A));

        folder.removeWithPictures();
        QVERIFY(!folder.exists());
        // The left-over picture survives because removal only touched the fallback folder this run
        // made.
        if (leftOver)
            QVERIFY(QFileInfo::exists(parent.filePath(QStringLiteral("2A/old.jpg"))));
    }
};

QTEST_GUILESS_MAIN(TempFolderTest)
#include "test_temp_folder.moc"
