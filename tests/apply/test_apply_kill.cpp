#include "apply/RunRecovery.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/TagFile.h"
#include "naming/PartialFile.h"

#include "ApplyKillFiles.h"
#include "ApplyTestFiles.h"
#include "KilledProgram.h"
#include "naming/MoveTestFiles.h"

#include <QRandomGenerator>
#include <QTest>

// Kills a program in the middle of the apply run, many times at random
// moments, lets recovery finish what the run's journal holds (as the next
// start of the program does), and checks every file afterwards: at its old
// or its new place and never at both, with its old or its new tag, its audio
// whole and readable by TagLib. The files with album art get it embedded in
// the same write: a file has its new tag exactly when it holds its picture.
// One picture is a cover of real size, so that file's tag no longer fits and
// it is written through a new file.
// The destination is on another file system where the machine has one, so
// that the moves are copies.
class TestApplyKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedRunLosesNothing();

private:
    struct Round
    {
        QString source;
        QString destination;
        QString temp;
        QString state; // the run's journal folder
        QStringList files;
        QList<TagFields> oldTags;
        QList<QByteArray> pictures; // empty for a file without album art
    };
    struct Tally
    {
        int moved = 0;
        int newTags = 0;
        int twice = 0;      // whole at both places: killed between copy and delete
        int recovered = 0;  // files whose tag or move recovery finished
        int leftovers = 0;  // hidden partial files
    };

    Round prepare(int round);
    qint64 runHelper(const Round &round, qint64 killAfterUs);
    void check(const Round &round, Tally &tally);
    static void checkFolderHoldsOnly(const QString &folder, const QStringList &allowed, Tally &tally);

    static constexpr int FileCount = 16;
    static constexpr int FrameCount = 200;
    std::unique_ptr<QTemporaryDir> m_sourceDir;
    std::unique_ptr<QTemporaryDir> m_destinationDir;
};

void TestApplyKill::initTestCase()
{
    m_sourceDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sourceDir->isValid());
    m_destinationDir = MoveTestFiles::folderOnOtherFileSystem(m_sourceDir->path());
    if (!m_destinationDir) {
        qInfo("/dev/shm is not a second file system here: moving on one file system");
        m_destinationDir = std::make_unique<QTemporaryDir>();
    }
    QVERIFY(m_destinationDir->isValid());
}

TestApplyKill::Round TestApplyKill::prepare(int number)
{
    Round round;
    round.source = m_sourceDir->filePath(QStringLiteral("round %1").arg(number));
    round.temp = round.source + QStringLiteral("/temp/");
    round.state = round.source + QStringLiteral("/state");
    round.destination = m_destinationDir->filePath(QStringLiteral("round %1").arg(number));
    QDir().mkpath(round.temp);
    for (int i = 0; i < FileCount; ++i) {
        const QString path = QStringLiteral("%1/in/song %2.mp3").arg(round.source).arg(i);
        const TagFields old = ApplyTestFiles::tags("Old", "Old", QStringLiteral("Old %1").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        if (!Mp3Fixture::writeTagged(path, old, Mp3Fixture::V1AndV2, 4, FrameCount))
            qFatal("could not write %s", qPrintable(path));
        round.files.append(path);
        round.oldTags.append(*TagFile::read(path));
        round.pictures.append(i == 0 ? ApplyTestFiles::addCoverArt(round.temp, i)
                              : i % 2 == 0 ? ApplyTestFiles::addAlbumArt(round.temp, i)
                                           : QByteArray());
    }
    return round;
}

qint64 TestApplyKill::runHelper(const Round &round, qint64 killAfterUs)
{
    return KilledProgram::run(APPLY_RUN_HELPER, QStringList{round.destination, round.temp} + round.files, round.state,
                              killAfterUs);
}

void TestApplyKill::check(const Round &round, Tally &tally)
{
    const QByteArray audio = Mp3Fixture::audioFrames(FrameCount);
    QStringList destinationEntries;
    for (int i = 0; i < FileCount; ++i) {
        const QString oldPlace = round.files.at(i);
        const QString newPlace = round.destination + u'/' + ApplyKillFiles::newPlace(i);
        const QString name = QFileInfo(oldPlace).fileName();
        const QStringList places = [&] {
            QStringList found;
            for (const QString &place : {oldPlace, newPlace}) {
                if (QFile::exists(place))
                    found.append(place);
            }
            return found;
        }();
        QVERIFY2(!places.isEmpty(), qPrintable(name + " is lost"));
        for (const QString &place : places) {
            const QByteArray content = ApplyTestFiles::contentOf(place);
            QVERIFY2(content.contains(audio), qPrintable(place + ": audio damaged"));
            const std::optional<TagFields> tag = TagFile::read(place);
            QVERIFY2(tag, qPrintable(place + ": not readable"));
            const bool isNew = *tag == ApplyKillFiles::newTag(i);
            QVERIFY2(isNew || *tag == round.oldTags.at(i), qPrintable(place + ": tag is neither old nor new"));
            const QByteArray &picture = round.pictures.at(i);
            if (!picture.isEmpty())
                QVERIFY2(content.contains(picture) == isNew, qPrintable(place + ": tag and picture disagree"));
            tally.newTags += isNew;
        }
        tally.moved += places.contains(newPlace);
        tally.twice += places.size() == 2;

        const QString folder = QFileInfo(ApplyKillFiles::newPlace(i)).path();
        destinationEntries << folder.section(u'/', 0, 0) << folder << ApplyKillFiles::newPlace(i);
        if (i % 2 == 0)
            destinationEntries << folder + QStringLiteral("/Folder.jpg");
    }
    checkFolderHoldsOnly(round.destination, destinationEntries, tally);
    QStringList sourceEntries;
    for (const QString &file : round.files)
        sourceEntries << QFileInfo(file).fileName();
    checkFolderHoldsOnly(round.source + QStringLiteral("/in"), sourceEntries, tally);
}

// Anything else than the expected entries must be a hidden file that a
// killed copy or tag write left behind.
void TestApplyKill::checkFolderHoldsOnly(const QString &folder, const QStringList &allowed, Tally &tally)
{
    if (!QFileInfo::exists(folder))
        return;
    for (const QString &entry : MoveTestFiles::entriesUnder(folder)) {
        if (allowed.contains(entry))
            continue;
        QVERIFY2(QFileInfo(entry).fileName().startsWith(u'.'), qPrintable("unexpected " + folder + "/" + entry));
        ++tally.leftovers;
    }
}

void TestApplyKill::killedRunLosesNothing()
{
    // A whole run first: it must succeed, and it tells how long the run takes.
    const Round calibration = prepare(0);
    const qint64 fullRunUs = runHelper(calibration, -1);
    QVERIFY2(fullRunUs > 0, "the apply run did not succeed");
    Tally whole;
    check(calibration, whole);
    QCOMPARE(whole.moved, FileCount);
    QCOMPARE(whole.newTags, FileCount);
    QCOMPARE(whole.leftovers, 0);

    constexpr int Rounds = 60;
    Tally killed;
    for (int number = 1; number <= Rounds; ++number) {
        const Round round = prepare(number);
        // Every other kill lands in the last third, where the files move.
        const qint64 from = number % 2 ? 0 : fullRunUs * 2 / 3;
        runHelper(round, from + QRandomGenerator::global()->bounded(fullRunUs - from + 1));
        qputenv("XDG_STATE_HOME", QFile::encodeName(round.state));
        const RecoveryReport recovery = RunRecovery::recoverUnfinished();
        killed.recovered += int(recovery.finished.size());
        QVERIFY2(recovery.leftAlone.isEmpty(), qPrintable(recovery.text()));
        check(round, killed);
        if (QTest::currentTestFailed())
            return;
    }
    // A move cut off between copy and delete is completed by recovery, and
    // recovery clears away the hidden copies and partial files of the run.
    QCOMPARE(killed.twice, 0);
    QCOMPARE(killed.leftovers, 0);
    qInfo("%d runs killed (a whole run takes %lld us): of %d files %d had moved, %d had the new tag, "
          "%d were finished by recovery, %d hidden leftovers",
          Rounds, fullRunUs, Rounds * FileCount, killed.moved, killed.newTags, killed.recovered,
          killed.leftovers);
}

QTEST_GUILESS_MAIN(TestApplyKill)
#include "test_apply_kill.moc"
