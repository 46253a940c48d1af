#include "apply/RunRecovery.h"
#include "apply/UndoLastRun.h"
#include "filetable/TagFile.h"
#include "filetable/write/WriteJournal.h"

#include "ApplyTestFiles.h"
#include "KilledProgram.h"
#include "naming/MoveTestFiles.h"

#include <QRandomGenerator>
#include <QTest>

// Kills the undo of an apply run, and the recoveries after it, at random
// moments, with the songs moved between two file systems (a tmpfs the test
// mounts), and checks that nothing of the run is lost: once recovery has
// run, the undo is complete, every song is back at its old place with
// exactly its old bytes, the run's pictures are back in the temporary
// folder, no hidden copy or partial file is left, and there is no run left
// to undo. The same holds when the apply run itself was killed and
// recovered before the undo.
class TestUndoKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedUndoIsFinished_data();
    void killedUndoIsFinished();

private:
    struct Round
    {
        QString source;
        QString destination;
        QString temp;
        QString state;
        QStringList files;
        QList<QByteArray> contents;  // each file before the run
        QHash<QString, QByteArray> pictures; // each temporary picture before the run
    };

    Round prepare(const QString &name);
    // Runs `program` with `arguments` in the round's state and kills it
    // `killAfterUs` after it is ready (never when negative). Returns how long
    // it ran after being ready, or -1 when a whole run failed.
    static qint64 run(const Round &round, const QString &program, const QStringList &arguments,
                      qint64 killAfterUs);
    static qint64 randomUpTo(qint64 us) { return qint64(QRandomGenerator::global()->bounded(quint64(us) + 1)); }
    void killRecoveries(const Round &round, int count);
    static int unfinishedUndos();
    void checkAllPutBack(const Round &round);

    static constexpr int FileCount = 12;
    static constexpr int FrameCount = 120;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MoveTestFiles::ScratchMount> m_otherFileSystem;
    qint64 m_applyUs = 0;
    qint64 m_undoUs = 0;
    qint64 m_recoveryUs = 0;
};

void TestUndoKill::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString other = m_dir->filePath("other");
    QDir().mkpath(other);
    m_otherFileSystem = std::make_unique<MoveTestFiles::ScratchMount>(other, "size=256m");
    if (!m_otherFileSystem->isMounted())
        QSKIP("mounting a tmpfs needs root: the moves must cross two file systems");
    QVERIFY(MoveTestFiles::deviceOf(other) != MoveTestFiles::deviceOf(m_dir->path()));

    // One whole apply run, undo and recovery tell how long each takes.
    const Round round = prepare("calibration");
    m_applyUs = run(round, APPLY_RUN_HELPER, QStringList{round.destination, round.temp} + round.files, -1);
    QVERIFY2(m_applyUs > 0, "the apply run did not succeed");
    m_undoUs = run(round, UNDO_HELPER, {}, -1);
    QVERIFY2(m_undoUs > 0, "the undo did not succeed");
    checkAllPutBack(round);
    m_recoveryUs = std::max<qint64>(run(round, RECOVERY_HELPER, {}, -1), 1000);
}

TestUndoKill::Round TestUndoKill::prepare(const QString &name)
{
    Round round;
    round.source = m_dir->filePath(name);
    round.temp = round.source + QStringLiteral("/temp/");
    round.state = round.source + QStringLiteral("/state");
    round.destination = m_dir->filePath(QStringLiteral("other/") + name);
    QDir().mkpath(round.temp);
    for (int i = 0; i < FileCount; ++i) {
        const QString path = QStringLiteral("%1/in/song %2.mp3").arg(round.source).arg(i);
        QDir().mkpath(QFileInfo(path).path());
        const auto kinds = i % 3 == 1 ? Mp3Fixture::V1Only : Mp3Fixture::V1AndV2; // some go through copies
        if (!Mp3Fixture::writeTagged(path, ApplyTestFiles::tags("Old", "Old", QStringLiteral("Old %1").arg(i)), kinds,
                                     4, FrameCount))
            qFatal("could not write %s", qPrintable(path));
        round.files.append(path);
        round.contents.append(ApplyTestFiles::contentOf(path));
        if (i % 2 == 0) {
            const QByteArray picture = i == 0 ? ApplyTestFiles::addCoverArt(round.temp, i)
                                              : ApplyTestFiles::addAlbumArt(round.temp, i, 0xff000000 + i);
            round.pictures.insert(AlbumArtFiles::pathFor(round.temp, i), picture);
        }
    }
    return round;
}

qint64 TestUndoKill::run(const Round &round, const QString &program, const QStringList &arguments,
                         qint64 killAfterUs)
{
    return KilledProgram::run(program, arguments, round.state, killAfterUs);
}

int TestUndoKill::unfinishedUndos()
{
    int count = 0;
    for (const QString &journal : WriteJournal::journalFiles()) {
        const QList<JournalRecord> records = WriteJournal::read(journal);
        count += !records.isEmpty() && records.first().kind == JournalRecord::RunKind::Undo
                 && records.last().type != JournalRecord::Type::RunEnd;
    }
    return count;
}

void TestUndoKill::killRecoveries(const Round &round, int count)
{
    for (int i = 0; i < count; ++i)
        run(round, RECOVERY_HELPER, {}, randomUpTo(m_recoveryUs));
}

void TestUndoKill::checkAllPutBack(const Round &round)
{
    for (int i = 0; i < FileCount; ++i)
        QVERIFY2(ApplyTestFiles::contentOf(round.files.at(i)) == round.contents.at(i),
                 qPrintable(round.files.at(i) + " is not as it was"));
    for (auto picture = round.pictures.cbegin(); picture != round.pictures.cend(); ++picture)
        QVERIFY2(ApplyTestFiles::contentOf(picture.key()) == picture.value(), qPrintable(picture.key() + " is lost"));
    // Nothing is left where the run put the files (folders it made may stay
    // when a kill came before it recorded them), and no hidden copy or
    // partial file is left anywhere.
    for (const QString &entry : MoveTestFiles::entriesUnder(round.destination))
        QVERIFY2(QFileInfo(round.destination + u'/' + entry).isDir(), qPrintable(entry + " was left behind"));
    QStringList songNames;
    for (const QString &file : round.files)
        songNames.append(QFileInfo(file).fileName());
    songNames.sort();
    QCOMPARE(MoveTestFiles::entriesUnder(round.source + QStringLiteral("/in")), songNames);
    qputenv("XDG_STATE_HOME", QFile::encodeName(round.state));
    QCOMPARE(UndoLastRun::undoableJournal(), QString());
}

void TestUndoKill::killedUndoIsFinished_data()
{
    QTest::addColumn<bool>("killTheRun");
    QTest::addColumn<int>("killedRecoveries");
    QTest::newRow("undo killed") << false << 0;
    QTest::newRow("undo killed, its recovery killed too") << false << 2;
    QTest::newRow("run killed and recovered, then its undo killed") << true << 1;
}

void TestUndoKill::killedUndoIsFinished()
{
    QFETCH(bool, killTheRun);
    QFETCH(int, killedRecoveries);
    constexpr int Rounds = 15;
    int undosCutOff = 0;
    for (int number = 1; number <= Rounds; ++number) {
        const Round round = prepare(QStringLiteral("%1 %2").arg(QTest::currentDataTag()).arg(number));
        const QStringList applyArguments = QStringList{round.destination, round.temp} + round.files;
        run(round, APPLY_RUN_HELPER, applyArguments, killTheRun ? randomUpTo(m_applyUs) : -1);
        if (killTheRun) {
            killRecoveries(round, killedRecoveries);
            qputenv("XDG_STATE_HOME", QFile::encodeName(round.state));
            const RecoveryReport recovered = RunRecovery::recoverUnfinished();
            QVERIFY2(recovered.leftAlone.isEmpty(), qPrintable(recovered.text()));
        }

        run(round, UNDO_HELPER, {}, randomUpTo(m_undoUs));
        qputenv("XDG_STATE_HOME", QFile::encodeName(round.state));
        undosCutOff += unfinishedUndos();
        killRecoveries(round, killedRecoveries);
        const RecoveryReport recovered = RunRecovery::recoverUnfinished();
        QVERIFY2(recovered.leftAlone.isEmpty() && recovered.keptUnread.isEmpty(), qPrintable(recovered.text()));
        // Killed before its journal was started, the undo changed nothing and
        // is made now.
        if (!UndoLastRun::undoableJournal().isEmpty()) {
            const UndoReport undone = UndoLastRun::undo();
            QVERIFY2(undone.ok() && undone.skipped.isEmpty(), qPrintable(undone.text()));
        }
        checkAllPutBack(round);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!UndoLastRun::undo().ok()); // the run is undone, once
    }
    qInfo("%d of %d undos were cut off and finished by recovery", undosCutOff, Rounds);
}

QTEST_GUILESS_MAIN(TestUndoKill)
#include "test_undo_kill.moc"
