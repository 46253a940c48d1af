#include "apply/RunRecovery.h"
#include "filetable/TagFile.h"
#include "filetable/write/WriteJournal.h"

#include "ApplyKillFiles.h"
#include "ApplyTestFiles.h"
#include "naming/MoveTestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A program killed after its batch of tag writes reached the journal (before
// or while the files are written) leaves files that recovery finishes: every
// file ends with its new tags and its audio whole, hidden copies are cleared
// away, and a file someone else changed in the meantime is left as it is.
// Recovery itself may be killed too: the next one finishes the work.
// Even files have an ID3v2 tag with room (written in place), odd ones only
// ID3v1 (written through a hidden copy).
class TestWriteRecovery : public QObject
{
    Q_OBJECT
private slots:
    void killedBatchIsFinished_data();
    void killedBatchIsFinished();
    void leftoversOfACutOffRunAreCleared();
    void recordCutOffByAKillIsDroppedBeforeRecoveryWrites();

private:
    static constexpr int FileCount = 8;
    static constexpr int FrameCount = 100;
};

void TestWriteRecovery::killedBatchIsFinished_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("changeOneFile");
    QTest::addColumn<int>("killedRecoveries");
    QTest::newRow("killed after the journal flush") << "after-journal" << false << 0;
    QTest::newRow("killed during the in-place writes") << "mid-write" << false << 0;
    QTest::newRow("a file changed before recovery") << "mid-write" << true << 0;
    QTest::newRow("recovery killed too") << "after-journal" << false << 8;
}

void TestWriteRecovery::killedBatchIsFinished()
{
    QFETCH(QString, stop);
    QFETCH(bool, changeOneFile);
    QFETCH(int, killedRecoveries);
    QTemporaryDir dir;
    const QString state = dir.filePath("state");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));

    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = dir.filePath(QStringLiteral("songs/%1.mp3").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        const auto kinds = i % 2 ? Mp3Fixture::V1Only : Mp3Fixture::V1AndV2;
        QVERIFY(Mp3Fixture::writeTagged(path, ApplyTestFiles::tags("Old", "Old", "Old"), kinds, 3, FrameCount));
        files.append(path);
    }

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", state);
    helper.setProcessEnvironment(environment);
    helper.start(TAG_BATCH_HELPER, QStringList{stop} + files);
    QVERIFY(helper.waitForFinished(20000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    // Another program writes file 2 (written in place) before recovery runs.
    const QString changed = files.at(2);
    const TagFields otherTag = ApplyTestFiles::tags("Someone", "Else", "Entirely");
    if (changeOneFile)
        QVERIFY(Mp3Fixture::writeTagged(changed, otherTag, Mp3Fixture::V1AndV2, 3, FrameCount));

    for (int round = 0; round < killedRecoveries; ++round) {
        QProcess recovery;
        recovery.setProcessEnvironment(environment);
        recovery.start(RECOVERY_HELPER);
        QVERIFY(recovery.waitForStarted() && recovery.waitForReadyRead(20000));
        QTest::qSleep(round); // from at once to several milliseconds in
        recovery.kill();
        recovery.waitForFinished();
    }

    const RecoveryReport report = RunRecovery::recoverUnfinished();
    const QByteArray audio = Mp3Fixture::audioFrames(FrameCount);
    for (int i = 0; i < FileCount; ++i) {
        const QString &path = files.at(i);
        QVERIFY2(ApplyTestFiles::contentOf(path).contains(audio), qPrintable(path));
        const bool leftAlone = changeOneFile && path == changed;
        QCOMPARE(TagFile::read(path), std::optional(leftAlone ? otherTag : ApplyKillFiles::newTag(i)));
        QCOMPARE(report.leftAlone.contains(path), leftAlone);
    }
    // Killed mid-write, the in-place files of the first half (0 and 2) were
    // whole already; every other file was finished by recovery.
    const int wholeBeforeRecovery = stop == u"mid-write" ? 2 : 0;
    if (!changeOneFile && killedRecoveries == 0)
        QCOMPARE(report.finished.size(), FileCount - wholeBeforeRecovery);
    QCOMPARE(MoveTestFiles::entriesUnder(dir.filePath("songs")).size(), FileCount); // no hidden copies left

    // The run now counts as ended: a second recovery finds nothing to do.
    QVERIFY(RunRecovery::recoverUnfinished().isEmpty());
    const QStringList journals = WriteJournal::journalFiles();
    QCOMPARE(journals.size(), 1);
    QCOMPARE(WriteJournal::read(journals.first()).last().type, JournalRecord::Type::RunEnd);
}

// A run cut off before its batch was recorded leaves hidden copies, and a
// move cut off (or failed on a full disk) a partial file. Recovery removes
// those it can prove are the run's: a copy's name beside a file the run
// noted it would copy, a partial file of a process no longer running in a
// folder the run moved files to. Anything else stays.
void TestWriteRecovery::leftoversOfACutOffRunAreCleared()
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    QDir().mkpath(dir.filePath("songs"));
    QDir().mkpath(dir.filePath("music"));
    const QString song = dir.filePath("songs/a.mp3");
    QVERIFY(Mp3Fixture::writeTagged(song, ApplyTestFiles::tags("Old", "Old", "Old"), Mp3Fixture::V1Only, 3, 20));
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForStarted());
    const qint64 deadProcess = ended.processId();
    QVERIFY(ended.waitForFinished());
    const auto makeFile = [&dir](const QString &relative) {
        QFile file(dir.filePath(relative));
        return file.open(QIODevice::WriteOnly) && file.write("left over") > 0;
    };
    const QStringList cleared{"songs/.a.mp3.Xy12Z9", QStringLiteral("music/.%1-9f3c.vodovev-part").arg(deadProcess)};
    const QStringList kept{"songs/.b.mp3.Xy12Z9", "songs/.a.mp3.notours",
                           QStringLiteral("music/.%1-9f3c.vodovev-part").arg(QCoreApplication::applicationPid()),
                           "music/.someone-else.vodovev-part"};
    for (const QString &file : cleared + kept)
        QVERIFY(makeFile(file));
    {
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        QVERIFY(journal);
        JournalRecord planned;
        planned.type = JournalRecord::Type::CopyPlanned;
        planned.edits = {FileEditEntry{}};
        planned.edits.first().edit.path = song;
        QVERIFY(journal->append(planned, false));
        JournalRecord moves;
        moves.type = JournalRecord::Type::MoveBatch;
        moves.batch = journal->nextBatch();
        moves.moves = {{dir.filePath("gone.mp3"), dir.filePath("music/gone.mp3"), QString(), false, {}, {}}};
        QVERIFY(journal->append(moves, true));
    }

    RunRecovery::recoverUnfinished();

    for (const QString &file : cleared)
        QVERIFY2(!QFileInfo::exists(dir.filePath(file)), qPrintable(file + " was left"));
    for (const QString &file : kept)
        QVERIFY2(QFileInfo::exists(dir.filePath(file)), qPrintable(file + " was removed"));
    QVERIFY(QFileInfo::exists(song));
}

QTEST_GUILESS_MAIN(TestWriteRecovery)
// A kill in the middle of a journal write leaves half a record at its end.
// Recovery ends the run in that journal: what it appends must not follow the
// half record, which would make the journal unreadable from then on.
void TestWriteRecovery::recordCutOffByAKillIsDroppedBeforeRecoveryWrites()
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    JournalRecord moves;
    moves.type = JournalRecord::Type::MoveBatch;
    moves.moves = {{dir.filePath("gone.mp3"), dir.filePath("music/gone.mp3"), QString(), false, {}, {}}};
    qint64 wholeSize = 0;
    {
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        QVERIFY(journal);
        moves.batch = journal->nextBatch();
        QVERIFY(journal->append(moves, true));
        wholeSize = QFileInfo(WriteJournal::journalFiles().constLast()).size();
        moves.batch = journal->nextBatch();
        QVERIFY(journal->append(moves, true));
    }
    const QString path = WriteJournal::journalFiles().constLast();
    QVERIFY(QFile::resize(path, (wholeSize + QFileInfo(path).size()) / 2));

    const RecoveryReport report = RunRecovery::recoverUnfinished();

    QVERIFY2(report.keptUnread.isEmpty(), qPrintable(report.text()));
    const WriteJournal::Contents contents = WriteJournal::load(path);
    QVERIFY2(contents.readable(), qPrintable(contents.problem));
    // The start, the whole batch, then what recovery wrote, ending the run.
    QVERIFY(contents.records.size() >= 3);
    QCOMPARE(contents.records.at(1).type, JournalRecord::Type::MoveBatch);
    QCOMPARE(contents.records.last().type, JournalRecord::Type::RunEnd);
}

#include "test_write_recovery.moc"
