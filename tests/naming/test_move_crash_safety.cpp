/*
 * Checks that moving files stays crash safe. A helper program (MOVE_FILES_HELPER) moves 24 songs
 * into album folders under a destination, and the test kills it at random moments. prepare writes
 * the songs and keeps their bytes. runHelper starts the helper, waits for its first output and
 * kills it after a delay. checkNothingLost then looks at both places and at whatever else the
 * helper left. One uninterrupted calibration run must move every file and tells how long a run
 * takes; the 30 killed rounds draw their delays from that span, each in its own "round N" folders.
 */
#include "naming/PartialFile.h"

#include "MoveTestFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace MoveTestFiles;

// Kills a program that is moving files at random moments and checks that
// every file is afterwards whole at its old place or at its new one. Across
// two file systems where the machine has them, since that is where a move
// is a copy.
class TestMoveCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    // Must run before the test: it creates both temporary roots, preferring a destination on
    // another file system so the move has to copy.
    void initTestCase();
    void killedMoveLosesNothing();

private:
    // sources and contents are parallel lists, where index i is the same song. destination is the
    // root under which the helper is expected to make the album folders.
    struct Batch
    {
        QStringList sources;
        QList<QByteArray> contents;
        QString destination;
    };
    Batch prepare(const QString &sourceRoot, const QString &destinationRoot);
    // Starts the helper, waits until it is about to move, then kills it after
    // `delayUs` (never when negative). Returns the microseconds it ran after
    // being ready.
    qint64 runHelper(const Batch &batch, qint64 delayUs);
    void checkNothingLost(const Batch &batch, int *moved, int *leftovers);

    // checkNothingLost indexes both Batch lists up to this count, so every batch must hold exactly
    // this many songs.
    static constexpr int FileCount = 24;
    std::unique_ptr<QTemporaryDir> m_sourceDir;
    std::unique_ptr<QTemporaryDir> m_destinationDir;
};

void TestMoveCrashSafety::initTestCase()
{
    m_sourceDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sourceDir->isValid());
    // A null result means no second file system was found. The test then falls back to a second
    // folder on the same one, so it still runs everywhere.
    m_destinationDir = folderOnOtherFileSystem(m_sourceDir->path());
    if (!m_destinationDir) {
        qInfo("/dev/shm is not a second file system here: testing moves on one file system");
        m_destinationDir = std::make_unique<QTemporaryDir>();
    }
    QVERIFY(m_destinationDir->isValid());
}

TestMoveCrashSafety::Batch TestMoveCrashSafety::prepare(const QString &sourceRoot, const QString &destinationRoot)
{
    Batch batch;
    batch.destination = destinationRoot;
    for (int i = 0; i < FileCount; ++i) {
        // Gives "song 0.mp3" up to "song 23.mp3" inside the round's source folder.
        const QString path = QString("%1/song %2.mp3").arg(sourceRoot).arg(i);
        // The bytes writeSong returns are kept as the reference that checkNothingLost compares
        // both places against.
        batch.contents.append(writeSong(path, QString::number(i), 300));
        batch.sources.append(path);
    }
    return batch;
}

qint64 TestMoveCrashSafety::runHelper(const Batch &batch, qint64 delayUs)
{
    QProcess helper;
    // The helper's arguments are the destination root followed by every source path.
    helper.start(MOVE_FILES_HELPER, QStringList{batch.destination} + batch.sources);
    // The helper's first output counts as "ready". If it fails to start or prints nothing within
    // 10 s, the result is -1, which the calibration run rejects with fullRunUs > 0.
    if (!helper.waitForStarted() || !helper.waitForReadyRead(10000))
        return -1;
    // Timing starts only once the helper is ready, so its start-up time is not in the range the
    // kill delays are drawn from.
    QElapsedTimer ready;
    ready.start();
    if (delayUs >= 0) {
        QThread::usleep(delayUs);
        helper.kill();
    }
    // Without a kill this waits up to 30 s for a whole run; after a kill it just collects the
    // ended process.
    helper.waitForFinished(30000);
    return ready.nsecsElapsed() / 1000;
}

void TestMoveCrashSafety::checkNothingLost(const Batch &batch, int *moved, int *leftovers)
{
    QStringList expectedEntries;
    for (int i = 0; i < FileCount; ++i) {
        // Song i is expected in "Album (i+1) mod 5": song 0 in "Album 1", song 4 in "Album 0".
        const QString folder = QString("Album %1").arg((i + 1) % 5);
        const QString name = QFileInfo(batch.sources.at(i)).fileName();
        const QString target = batch.destination + '/' + folder + '/' + name;
        const bool atOldPlace = QFile::exists(batch.sources.at(i));
        const bool atNewPlace = QFile::exists(target);
        // A file may be at both places at once, for example when the copy is done but the source
        // is not yet removed. Only being at neither fails.
        QVERIFY2(atOldPlace || atNewPlace, qPrintable(name + " is lost"));
        if (atOldPlace)
            QVERIFY2(contentOf(batch.sources.at(i)) == batch.contents.at(i), qPrintable(name + " damaged"));
        if (atNewPlace) {
            QVERIFY2(contentOf(target) == batch.contents.at(i), qPrintable(name + " damaged after the move"));
            // A song present at both places still counts as moved.
            ++*moved;
        }
        // Both the folder and the file are listed as relative paths, because entriesUnder is
        // compared against these strings. A folder appears once per song in it, which does not
        // affect contains().
        expectedEntries << folder << folder + '/' + name;
    }
    for (const QString &entry : entriesUnder(batch.destination)) {
        // Partial files are tolerated and only counted. Any other entry that no song explains
        // fails the test.
        if (IsPartialFile(entry))
            ++*leftovers;
        else
            QVERIFY2(expectedEntries.contains(entry), qPrintable("unexpected " + entry));
    }
}

void TestMoveCrashSafety::killedMoveLosesNothing()
{
    // Each round gets fresh "round N" folders, so leftovers of one killed round cannot mix with
    // the next. Only the source folder is created here; the destination folder is left for the
    // helper.
    const auto freshFolders = [this](int round) {
        const QString source = m_sourceDir->path() + QString("/round %1").arg(round);
        const QString destination = m_destinationDir->path() + QString("/round %1").arg(round);
        QDir().mkpath(source);
        return prepare(source, destination);
    };

    // A whole run first: it must succeed, and it tells how long moving takes.
    const Batch calibration = freshFolders(0);
    // A delay of -1 means never kill, so this run goes to the end.
    const qint64 fullRunUs = runHelper(calibration, -1);
    QVERIFY(fullRunUs > 0);
    int moved = 0;
    int leftovers = 0;
    checkNothingLost(calibration, &moved, &leftovers);
    // The uninterrupted run must move all 24 songs and leave no partial file; otherwise the killed
    // rounds would prove nothing.
    QCOMPARE(moved, FileCount);
    QCOMPARE(leftovers, 0);

    int totalMoved = 0;
    int totalLeftovers = 0;
    constexpr int Rounds = 30;
    for (int round = 1; round <= Rounds; ++round) {
        const Batch batch = freshFolders(round);
        // bounded(fullRunUs + 1) draws from 0 to fullRunUs inclusive. With fullRunUs = 5000, the
        // kill comes between 0 and 5000 µs after the helper is ready.
        runHelper(batch, QRandomGenerator::global()->bounded(fullRunUs + 1));
        checkNothingLost(batch, &totalMoved, &totalLeftovers);
        // A failed QVERIFY inside checkNothingLost returns only from that function, so the failure
        // is checked here to stop the remaining rounds.
        if (QTest::currentTestFailed())
            return;
    }
    // The totals are only reported, not checked: how many files a random kill leaves moved varies
    // from run to run.
    qInfo("%d rounds killed: %d of %d files had moved, %d partial files left behind", Rounds, totalMoved,
          Rounds * FileCount, totalLeftovers);
}

QTEST_GUILESS_MAIN(TestMoveCrashSafety)
#include "test_move_crash_safety.moc"
