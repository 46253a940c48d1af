#include "apply/ApplyRun.h"
#include "apply/SilentApplyView.h"
#include "apply/RunRecovery.h"
#include "apply/UndoLastRun.h"
#include "filetable/write/WriteJournal.h"

#include "ApplyTestFiles.h"
#include "naming/MoveTestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// An apply run (tags written in place and through new files, covers of
// real size embedded in the tags, files moved into new folders or left in
// place, album art placed) is undone: every file is back at its place with
// exactly its old bytes, and nothing the run made is left. A file changed
// since the run is skipped and named; the others are still undone.
class TestUndoLastRun : public QObject
{
    Q_OBJECT
private slots:
    void undoRestoresEveryByte_data();
    void undoRestoresEveryByte();
    void nothingToUndo();
    void runCutOffAfterItsMovesIsUndone();

private:
    static constexpr int FileCount = 6;
};

void TestUndoLastRun::undoRestoresEveryByte_data()
{
    QTest::addColumn<bool>("moveFiles");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("changeOneFile");
    QTest::newRow("moves within one file system") << true << false << false;
    QTest::newRow("moves across file systems") << true << true << false;
    QTest::newRow("a file changed after the run") << true << false << true;
    QTest::newRow("tags and covers only, no moves") << false << false << false;
}

void TestUndoLastRun::undoRestoresEveryByte()
{
    QFETCH(bool, moveFiles);
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, changeOneFile);
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    std::unique_ptr<QTemporaryDir> destination = otherFileSystem ? MoveTestFiles::folderOnOtherFileSystem(dir.path())
                                                                 : std::make_unique<QTemporaryDir>();
    if (!destination)
        QSKIP("no second file system here");
    const QString temp = dir.filePath("temp/");
    QDir().mkpath(temp);

    // Songs 0, 2, 4 have a tag with room, 1, 3, 5 only ID3v1 (written
    // through a new file); songs 0 and 2 get a small picture that fits the
    // old tag (written in place), 4 a real-size cover that does not.
    FileTable table;
    QList<ApplyRun::Item> items;
    QHash<QString, QByteArray> original;
    QHash<QString, QByteArray> covers;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = dir.filePath(QStringLiteral("in/song %1.mp3").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        const auto kinds = i % 2 ? Mp3Fixture::V1Only : Mp3Fixture::V1AndV2;
        QVERIFY(Mp3Fixture::writeTagged(path, ApplyTestFiles::tags("Old", "Old", QString::number(i)), kinds, 3, 50));
        original.insert(path, ApplyTestFiles::contentOf(path));
        const int row = table.appendFile(path, *TagFile::read(path));
        table.setNewTag(row, ApplyTestFiles::tags(QStringLiteral("Artist %1").arg(i % 2), "Album",
                                                  QStringLiteral("Title %1").arg(i), QString::number(i + 1)));
        table.setChanged(row, true);
        if (i % 2 == 0)
            covers.insert(path, i == 4 ? ApplyTestFiles::addCoverArt(temp, row) : ApplyTestFiles::addAlbumArt(temp, row));
        items.append({true, row});
    }
    WizardOptions options;
    options.writeId3v1 = true;
    options.writeId3v2 = true;
    options.albumArt = true;
    options.embedArt = true;
    options.newPath = options.newFile = moveFiles;
    options.pathTemplate = destination->path() + QStringLiteral("/%artist%/%album%/");
    SilentApplyView view;
    const ApplyRun::Result result = ApplyRun(table, temp, options, view).ApplyChanges(items);
    QCOMPARE(result.filesMoved, moveFiles ? FileCount : 0);
    QCOMPARE(result.rowsFailed, 0);
    QVERIFY(result.undoable);
    if (moveFiles)
        QVERIFY(MoveTestFiles::entriesUnder(dir.filePath("in")).isEmpty());
    for (const int row : {0, 2, 4}) {
        const QString originalPath = dir.filePath(QStringLiteral("in/song %1.mp3").arg(row));
        QVERIFY(ApplyTestFiles::contentOf(table.row(row).path).contains(covers.value(originalPath)));
    }
    QVERIFY(covers.value(dir.filePath("in/song 4.mp3")).size() > 8 * 1024);

    // Another program rewrites song 3 where the run put it.
    const QString changed = table.row(3).path;
    if (changeOneFile)
        QVERIFY(Mp3Fixture::writeTagged(changed, ApplyTestFiles::tags("Someone", "Else", "Entirely")));
    const QByteArray changedBytes = ApplyTestFiles::contentOf(changed);

    const UndoReport report = UndoLastRun::undo();
    QVERIFY2(report.ok(), qPrintable(report.error));
    QCOMPARE(report.skipped, changeOneFile ? QStringList{changed} : QStringList{});
    QCOMPARE(report.restored.size(), changeOneFile ? FileCount - 1 : FileCount);
    for (auto file = original.cbegin(); file != original.cend(); ++file) {
        if (changeOneFile && file.key().endsWith(u"song 3.mp3")) {
            QVERIFY(!QFile::exists(file.key()));
            continue;
        }
        QVERIFY2(ApplyTestFiles::contentOf(file.key()) == file.value(), qPrintable(file.key()));
    }
    QCOMPARE(MoveTestFiles::entriesUnder(dir.filePath("in")).size(), changeOneFile ? FileCount - 1 : FileCount);
    // The pictures and the folders the run made are gone; only the changed song stays.
    const QStringList left = MoveTestFiles::entriesUnder(destination->path());
    if (changeOneFile) {
        QCOMPARE(ApplyTestFiles::contentOf(changed), changedBytes);
        QCOMPARE(left, (QStringList{"Artist 1", "Artist 1/Album", "Artist 1/Album/" + QFileInfo(changed).fileName()}));
    } else {
        QCOMPARE(left, QStringList{});
    }

    // The undo is the last run now; it is not undone in turn.
    QVERIFY(!UndoLastRun::undo().ok());
}

void TestUndoLastRun::nothingToUndo()
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    const UndoReport report = UndoLastRun::undo();
    QVERIFY(!report.ok());
    QVERIFY(report.restored.isEmpty());
}

// A run cut off after its files had moved to another file system, but
// before it recorded that they had: recovery records where each file went,
// so the run can still be undone.
void TestUndoLastRun::runCutOffAfterItsMovesIsUndone()
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    const std::unique_ptr<QTemporaryDir> destination = MoveTestFiles::folderOnOtherFileSystem(dir.path());
    if (!destination)
        QSKIP("no second file system here");
    FileTable table;
    QList<ApplyRun::Item> items;
    QHash<QString, QByteArray> original;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("in/song %1.mp3").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(Mp3Fixture::writeTagged(path, ApplyTestFiles::tags("Old", "Old", QString::number(i)),
                                        Mp3Fixture::V1AndV2, 3, 50));
        original.insert(path, ApplyTestFiles::contentOf(path));
        const int row = table.appendFile(path, *TagFile::read(path));
        table.setNewTag(row, ApplyTestFiles::tags("Artist", "Album", QStringLiteral("Title %1").arg(i),
                                                  QString::number(i + 1)));
        items.append({true, row});
    }
    WizardOptions options;
    options.writeId3v1 = options.writeId3v2 = true;
    options.pathTemplate = destination->path() + QStringLiteral("/%artist%/%album%/");
    SilentApplyView view;
    QCOMPARE(ApplyRun(table, dir.filePath("temp/"), options, view).ApplyChanges(items).filesMoved, 3);

    // The journal as the cut-off run left it: the moves recorded as meant,
    // not as done, and the run not ended.
    const QStringList journals = WriteJournal::journalFiles();
    QCOMPARE(journals.size(), 1);
    const QList<JournalRecord> records = WriteJournal::read(journals.first());
    QVERIFY(QFile::remove(journals.first()));
    {
        const std::unique_ptr<WriteJournal> cutOff = WriteJournal::start(WriteJournal::RunKind::Apply);
        for (const JournalRecord &record : records.mid(1)) {
            if (record.type != JournalRecord::Type::MoveBatchDone && record.type != JournalRecord::Type::RunEnd)
                QVERIFY(cutOff->append(record, true));
        }
    }

    const RecoveryReport recovered = RunRecovery::recoverUnfinished();
    QVERIFY2(recovered.leftAlone.isEmpty(), qPrintable(recovered.text()));
    const UndoReport report = UndoLastRun::undo();
    QVERIFY2(report.ok() && report.skipped.isEmpty(), qPrintable(report.text()));
    QCOMPARE(report.restored.size(), 3);
    for (auto file = original.cbegin(); file != original.cend(); ++file)
        QVERIFY2(ApplyTestFiles::contentOf(file.key()) == file.value(), qPrintable(file.key()));
    QCOMPARE(MoveTestFiles::entriesUnder(destination->path()), QStringList{});
}

QTEST_GUILESS_MAIN(TestUndoLastRun)
#include "test_undo_last_run.moc"
