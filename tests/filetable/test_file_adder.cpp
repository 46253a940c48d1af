/*
 * Tests FileAdder, which adds MP3 files to a FileTable on a worker and reports through its
 * started, progress, passedOver and finished signals. It also tests AddFile, which adds a single
 * file synchronously. Each test writes real files into a temporary folder with Mp3Fixture, makes
 * requests, waits for finished through waitUntilIdle, and compares the table's paths relative to
 * that folder. The tests cover scan order, duplicate paths that differ only in case, files that
 * are not audio, queued and late requests, the ending rule for dropped files, cancelling, and
 * destroying the adder while it is busy.
 */
#include "common/Mp3Fixture.h"
#include "filetable/AddFile.h"
#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

namespace {

// The title is the file's own name, so a row's tag shows which file it was read from.
TagFields tagFor(const QString &name)
{
    return {"Artist of " + name, "Album", name, "1", "Pop", "2010"};
}

// Writes each named file below `root` with a tag naming it; names ending in
// "/" are folders.
void makeFiles(const QString &root, const QStringList &names)
{
    for (const QString &name : names) {
        if (name.endsWith("/"))
            QVERIFY(QDir(root).mkpath(name));
        else
            QVERIFY(Mp3Fixture::writeTagged(root + "/" + name, tagFor(QFileInfo(name).fileName())));
    }
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Relative paths keep the expectations free of the random name of the temporary folder.
QStringList relativePaths(const FileTable &table, const QString &root)
{
    QStringList paths;
    for (const FileRow &row : table.rows())
        paths << QDir(root).relativeFilePath(row.path);
    return paths;
}

bool waitUntilIdle(FileAdder &adder, QSignalSpy &finished)
{
    // If the adder is already idle, finished has already been emitted, and waiting would only time
    // out after 30 s. The result is false only when the wait times out.
    return !adder.isBusy() || finished.wait(30000);
}

} // namespace

class TestFileAdder : public QObject
{
    Q_OBJECT

private slots:
    void addFolderAppendsInScanOrderWithTags()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"b.mp3", "A.mp3", "sub/", "sub/c.mp3", "sub/notes.txt"});
        FileTable table;
        FileAdder adder(table);
        QSignalSpy started(&adder, &FileAdder::started);
        QSignalSpy progress(&adder, &FileAdder::progress);
        QSignalSpy finished(&adder, &FileAdder::finished);

        adder.addFolder(dir.path() + "/");
        // addFolder returns at once with the adder busy; the rows arrive only while the event loop
        // runs in finished.wait.
        QVERIFY(adder.isBusy());
        QVERIFY(waitUntilIdle(adder, finished));

        // "A.mp3" before "b.mp3" shows that names are sorted without regard to case, and the
        // subfolder's file comes after the top-level files. notes.txt is not added.
        QCOMPARE(relativePaths(table, dir.path()), (QStringList{"A.mp3", "b.mp3", "sub/c.mp3"}));
        QCOMPARE(table.row(2).current, tagFor("c.mp3"));
        QCOMPARE(table.row(2).listed(), tagFor("c.mp3"));
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!progress.isEmpty());
        // The last progress emission carries (3, 3) once all three files have been added.
        QCOMPARE(progress.last(), (QVariantList{3, 3}));
        QVERIFY(!adder.isBusy());
    }

    // Three requests made in a row still make a single busy spell, so finished is emitted only
    // once.
    void duplicatesArePassedOver()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"Song.mp3", "song.MP3", "other.mp3"});
        FileTable table;
        FileAdder adder(table);
        QSignalSpy progress(&adder, &FileAdder::progress);
        QSignalSpy finished(&adder, &FileAdder::finished);

        // A second request while the first is running is queued behind it.
        adder.addFolder(dir.path());
        // Neither path may add a row: other.mp3 is already added by the first request, and
        // OTHER.mp3 names no file on disk.
        adder.addFiles({dir.filePath("OTHER.mp3"), dir.filePath("other.mp3")});
        adder.addFolder(dir.path());
        QVERIFY(waitUntilIdle(adder, finished));

        // "song.MP3" differs from "Song.mp3" only in case: the same file to the table.
        QCOMPARE(relativePaths(table, dir.path()), (QStringList{"other.mp3", "Song.mp3"}));
        QCOMPARE(finished.count(), 1);
        // The second value of the last progress emission is 2, the number of rows that actually
        // came.
        QCOMPARE(progress.last().at(1).toInt(), 2);
    }

    // A text file, a missing path, a folder named like an MP3 and an empty file are all passed
    // over. Audio without a tag is kept with an empty tag. Rows follow the order of the request,
    // not the order of the names.
    void badFilesArePassedOverUntouched()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"good.mp3", "folder.mp3/"});
        const QByteArray text = QByteArray("this is text\n").repeated(40);
        writeBytes(dir.filePath("text.mp3"), text);
        writeBytes(dir.filePath("empty.mp3"), {});
        QVERIFY(Mp3Fixture::writeAudio(dir.filePath("untagged.mp3")));

        FileTable table;
        FileAdder adder(table);
        QSignalSpy finished(&adder, &FileAdder::finished);
        adder.addFiles({dir.filePath("text.mp3"), dir.filePath("missing.mp3"), dir.filePath("folder.mp3"),
                        dir.filePath("empty.mp3"), dir.filePath("untagged.mp3"), dir.filePath("good.mp3")});
        QVERIFY(waitUntilIdle(adder, finished));

        QCOMPARE(relativePaths(table, dir.path()), (QStringList{"untagged.mp3", "good.mp3"}));
        QVERIFY(table.row(0).current.isEmpty());
        QFile file(dir.filePath("text.mp3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The rejected file's bytes must be unchanged, so passing over a file never writes to it.
        QCOMPARE(file.readAll(), text);
    }

    // A request made after a worker left its loop runs on a worker of its
    // own; when both have ended before the window looks (a busy moment),
    // the first one's end must not end the adding ahead of what the second
    // one found.
    void finishedComesAfterEveryResult()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"good.mp3"});
        writeBytes(dir.filePath("notes.mp3"), "not music\n");

        FileTable table;
        FileAdder adder(table);
        // passedOverBeforeTheEnd copies the list at the moment finished is emitted, so a
        // passedOver signal that arrives after finished leaves notes.mp3 out of it.
        QStringList passedOverBeforeTheEnd;
        QStringList passedOver;
        connect(&adder, &FileAdder::passedOver, this, [&](const QStringList &paths) { passedOver += paths; });
        connect(&adder, &FileAdder::finished, this, [&] { passedOverBeforeTheEnd = passedOver; });
        QSignalSpy finished(&adder, &FileAdder::finished);
        adder.addFiles({dir.filePath("good.mp3")});
        // Sleeping blocks this thread's event loop, so both workers can end before any of their
        // queued results are handled.
        QThread::msleep(500); // the worker ends; its results wait for the event loop
        adder.addNamedFiles({dir.filePath("notes.mp3")});
        QThread::msleep(500);
        QVERIFY(waitUntilIdle(adder, finished));

        QCOMPARE(finished.count(), 1);
        QCOMPARE(passedOverBeforeTheEnd, QStringList{dir.filePath("notes.mp3")});
    }

    // c.ogg holds MP3 data but lacks the ending, and the dropped folder is not scanned. a.MP3 is
    // accepted, so the ending test ignores case. Rows follow the order of the drop.
    void droppedFilesNeedTheMp3Ending()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"a.MP3", "b.mp3", "folder/", "folder/inside.mp3"});
        QVERIFY(QFile::copy(dir.filePath("b.mp3"), dir.filePath("c.ogg")));
        FileTable table;
        FileAdder adder(table);
        QSignalSpy finished(&adder, &FileAdder::finished);

        adder.addDroppedFiles({dir.filePath("c.ogg"), dir.filePath("folder"), dir.filePath("b.mp3"),
                               dir.filePath("a.MP3")});
        QVERIFY(waitUntilIdle(adder, finished));
        QCOMPARE(relativePaths(table, dir.path()), (QStringList{"b.mp3", "a.MP3"}));

        adder.addDroppedFiles({dir.filePath("c.ogg")});
        QVERIFY(!adder.isBusy()); // nothing to do: no busy spell at all
    }

    // 3000 files make the run long enough to cancel it after the first progress emission.
    void cancelStopsAdding()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 3000; ++i)
            QVERIFY(Mp3Fixture::writeAudio(dir.filePath(QString("%1.mp3").arg(i, 5, 10, QChar('0'))), 2));
        FileTable table;
        FileAdder adder(table);
        QSignalSpy progress(&adder, &FileAdder::progress);
        QSignalSpy finished(&adder, &FileAdder::finished);

        adder.addFolder(dir.path());
        QVERIFY(progress.wait(30000));
        adder.cancel();
        // cancel takes effect at once: the adder is idle and finished has been emitted before the
        // event loop runs again.
        QVERIFY(!adder.isBusy());
        QCOMPARE(finished.count(), 1);
        const int rowsAtCancel = table.count();
        QVERIFY(rowsAtCancel < 3000);
        // qWait runs the event loop, so any queued batch would be delivered here if cancel had not
        // dropped it.
        QTest::qWait(200); // batches still on their way must not arrive
        QCOMPARE(table.count(), rowsAtCancel);

        // The adder works again after a cancel.
        adder.addFolder(dir.path());
        QVERIFY(waitUntilIdle(adder, finished));
        QCOMPARE(table.count(), 3000);
        QCOMPARE(QFileInfo(table.row(2999).path).fileName(), QString("02999.mp3"));
    }

    void destroyingWhileBusyIsSafe()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 500; ++i)
            QVERIFY(Mp3Fixture::writeAudio(dir.filePath(QString("%1.mp3").arg(i)), 2));
        FileTable table;
        {
            // Leaving this block destroys the adder while its worker is probably still scanning;
            // qWait(1) only lets the work start.
            FileAdder adder(table);
            adder.addFolder(dir.path());
            QTest::qWait(1);
        }
        // Nothing the worker had sent reaches the table after the adder is gone.
        const int rowsLeft = table.count();
        QTest::qWait(100);
        QCOMPARE(table.count(), rowsLeft);
    }

    void addFileSynchronously()
    {
        QTemporaryDir dir;
        makeFiles(dir.path(), {"a.mp3"});
        writeBytes(dir.filePath("bad.mp3"), "junk");
        FileTable table;
        // AddFile returns true only when it adds a row. A path that differs from an existing one
        // only in case returns false, and so does a file that is not audio.
        QVERIFY(AddFile(table, dir.filePath("a.mp3")));
        QVERIFY(!AddFile(table, dir.filePath("A.MP3")));
        QVERIFY(!AddFile(table, dir.filePath("bad.mp3")));
        QCOMPARE(table.count(), 1);
        QCOMPARE(table.row(0).current, tagFor("a.mp3"));
    }
};

QTEST_GUILESS_MAIN(TestFileAdder)
#include "test_file_adder.moc"
