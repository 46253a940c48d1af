/*
 * Tests the batch mover end to end on real files under a fresh temporary folder. Each test writes
 * MP3s or pictures into the source folder, queues moves, and runs MoveQueued or MoveFile. It then
 * checks the reports, the bytes at each destination and what is left on disk. Data-driven tests
 * share a crossDevice column whose second row sends moves to a folder on another file system, so
 * moves within one file system and across two are both checked. When no such file system exists,
 * destinationRoot returns an empty string and the test skips. Read-only and full-disk cases use
 * permission bits, a tmpfs mount or the process file-size limit.
 */
#include "naming/BatchMover.h"
#include "naming/NameFitting.h"
#include "naming/PartialFile.h"

#include "MoveTestFiles.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <utime.h>

using namespace MoveTestFiles;

// Tests marked with a "crossDevice" column run once on one file system and
// once from /tmp to /dev/shm, the latter skipped where both are the same.
class TestBatchMover : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void movesIntoNewFolders_data();
    void movesIntoNewFolders();
    void neverReplacesAnotherFile_data();
    void neverReplacesAnotherFile();
    void numberedNameFitsTheLimit();
    void letterCaseChangeIsARename();
    void anotherNameOfTheSameFileIsNoCollision();
    void reportsVanishedSourceAndGoesOn();
    void folderThatCannotBeMade();
    void fullDestinationKeepsTheOriginal();
    void readOnlyDestinationKeepsTheOriginal();
    void undeletableOriginalTakesBackTheCopy();
    void reportsProgressAndStopsBetweenFiles();
    void linksKeepPointingAtTheirFile_data();
    void linksKeepPointingAtTheirFile();
    void albumArtReplacesOnlyItsOwnPictures_data();
    void albumArtReplacesOnlyItsOwnPictures();

private:
    void addCrossDeviceColumn();
    // The folder moves go to: beside the sources, or on another file system.
    QString destinationRoot(bool crossDevice);

    // Owns the temporary folder for one test. It is replaced in init and dropped in cleanup, so
    // every test starts with empty folders.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Set only by destinationRoot(true); holding it here keeps the /dev/shm folder alive until
    // cleanup.
    std::unique_ptr<QTemporaryDir> m_otherFileSystem;
    QString m_source; // holds the files to move
};

// Runs before each test and each data row. m_source ends in a slash so tests can append file names
// to it directly.
void TestBatchMover::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_source = m_dir->path() + "/source/";
    QVERIFY(QDir().mkpath(m_source));
}

void TestBatchMover::cleanup()
{
    // Dropping both folders after each test deletes whatever a test left behind, on /dev/shm as
    // well as under the main temporary folder.
    m_otherFileSystem.reset();
    m_dir.reset();
}

// Gives a data-driven test two rows: false keeps the destination beside the sources, true asks
// destinationRoot for another file system.
void TestBatchMover::addCrossDeviceColumn()
{
    QTest::addColumn<bool>("crossDevice");
    QTest::newRow("one file system") << false;
    QTest::newRow("two file systems") << true;
}

QString TestBatchMover::destinationRoot(bool crossDevice)
{
    if (!crossDevice)
        return m_dir->path() + "/dest/";
    // folderOnOtherFileSystem yields nullptr when /dev/shm cannot be used or shares the device of
    // m_dir; the resulting empty string tells the caller to skip.
    m_otherFileSystem = folderOnOtherFileSystem(m_dir->path());
    return m_otherFileSystem ? m_otherFileSystem->path() + "/" : QString();
}

void TestBatchMover::movesIntoNewFolders_data()
{
    addCrossDeviceColumn();
}

void TestBatchMover::movesIntoNewFolders()
{
    QFETCH(bool, crossDevice);
    const QString dest = destinationRoot(crossDevice);
    // Empty only for the two-file-systems row, on a machine without a separate /dev/shm.
    if (dest.isEmpty())
        QSKIP("/dev/shm is not a second file system here");

    QList<QByteArray> contents;
    MoveQueue queue;
    for (int i = 0; i < 3; ++i) {
        const QString from = m_source + QString("song%1.mp3").arg(i);
        // Forty frames per song, and each title differs, so the saved bytes show which source
        // landed where.
        contents.append(writeSong(from, QString::number(i), 40));
        QVERIFY(queue.QueueMove(from, dest + QString("Artist %1/Album/0%1 Song.mp3").arg(i)));
    }
    // song0 gets an unusual mode and an old mtime, and song1 a read-only mode, to check that the
    // mover carries mode and modification time to the new file in both rows.
    QVERIFY(::chmod(QFile::encodeName(m_source + "song0.mp3").constData(), 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_source + "song1.mp3").constData(), 0444) == 0); // read-only moves too
    const struct utimbuf oldTimes = {1000000000, 1000000000};
    QVERIFY(::utime(QFile::encodeName(m_source + "song0.mp3").constData(), &oldTimes) == 0);

    BatchMover mover;
    const BatchMover::Result result = mover.MoveQueued(queue);

    // MoveQueued empties the queue and gives one report per queued move in queue order, which the
    // index loop below relies on.
    QVERIFY(queue.isEmpty());
    QVERIFY(!result.stopped);
    QVERIFY(result.failures().isEmpty());
    QCOMPARE(result.reports.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const MoveReport &report = result.reports.at(i);
        QCOMPARE(report.placedAt, report.to);
        QCOMPARE(contentOf(report.to), contents.at(i));
        QVERIFY(!QFile::exists(report.from));
    }
    struct stat moved;
    QVERIFY(::stat(QFile::encodeName(result.reports.first().to).constData(), &moved) == 0);
    QCOMPARE(moved.st_mode & 07777, mode_t(0640));
    QCOMPARE(moved.st_mtim.tv_sec, time_t(1000000000));
    QVERIFY(::stat(QFile::encodeName(result.reports.at(1).to).constData(), &moved) == 0);
    QCOMPARE(moved.st_mode & 07777, mode_t(0444));
    QCOMPARE(entriesUnder(m_source), QStringList());
    // No file carrying the partial-file suffix may remain after a successful batch.
    QCOMPARE(entriesUnder(dest).filter(PartialFileSuffix), QStringList());
}

void TestBatchMover::neverReplacesAnotherFile_data()
{
    addCrossDeviceColumn();
}

// A file that was there before and the files of the same batch bound for
// the same name all survive, under numbered names.
void TestBatchMover::neverReplacesAnotherFile()
{
    QFETCH(bool, crossDevice);
    const QString dest = destinationRoot(crossDevice);
    if (dest.isEmpty())
        QSKIP("/dev/shm is not a second file system here");

    // The file already at the destination name; its bytes must survive unchanged.
    const QByteArray existing = writeSong(dest + "Album/01 .mp3", "there before");
    MoveQueue queue;
    QList<QByteArray> contents;
    for (int i = 0; i < 3; ++i) {
        const QString from = m_source + QString("incomplete%1.mp3").arg(i);
        contents.append(writeSong(from, QString::number(i)));
        // All three are queued for the same name, so batch members collide with each other as well
        // as with the file already there.
        queue.QueueMove(from, dest + "Album/01 .mp3");
    }

    BatchMover mover;
    const BatchMover::Result result = mover.MoveQueued(queue);

    QVERIFY(result.failures().isEmpty());
    QCOMPARE(contentOf(dest + "Album/01 .mp3"), existing);
    for (int i = 0; i < 3; ++i) {
        // Numbering starts at 2 and follows queue order. The stem "01 " plus " (2)" gives two
        // spaces before the parenthesis.
        const QString expected = dest + QString("Album/01  (%1).mp3").arg(i + 2);
        QCOMPARE(result.reports.at(i).placedAt, expected);
        QCOMPARE(contentOf(expected), contents.at(i));
    }
    // The Album folder, the original song and the three numbered songs.
    QCOMPARE(entriesUnder(dest).size(), 5); // the folder and four songs
}

void TestBatchMover::numberedNameFitsTheLimit()
{
    // 251 letters plus ".mp3" is 255 bytes, the limit the expected name below relies on.
    const QString longName = QString(251, u'x') + ".mp3";
    const QString dest = m_dir->path() + "/dest/";
    writeSong(dest + longName, "there before");
    const QByteArray content = writeSong(m_source + "a.mp3", "a");

    MoveQueue queue;
    queue.QueueMove(m_source + "a.mp3", dest + longName);
    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QVERIFY2(result.reports.first().moved(), qPrintable(result.reports.first().reason));
    // " (2).mp3" is 8 bytes, so the stem shrinks to 247 letters: 247 + 8 = 255.
    QCOMPARE(result.reports.first().placedAt, dest + QString(247, u'x') + " (2).mp3");
    QCOMPARE(contentOf(result.reports.first().placedAt), content);
}

void TestBatchMover::letterCaseChangeIsARename()
{
    const QByteArray content = writeSong(m_source + "song.mp3", "song");
    MoveQueue queue;
    // Source and destination differ only in letter case; on a case-sensitive file system these are
    // two distinct names.
    QVERIFY(queue.QueueMove(m_source + "song.mp3", m_source + "Song.mp3"));

    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QVERIFY(result.failures().isEmpty());
    // Only the new spelling remains, so the move renamed the file rather than copying it beside
    // the original.
    QCOMPARE(entriesUnder(m_source), QStringList{"Song.mp3"});
    QCOMPARE(contentOf(m_source + "Song.mp3"), content);
}

// The destination is the same file under another name (a hard link here;
// a name differing only in case on a file system that ignores case is the
// same situation): the move goes ahead instead of numbering the name.
void TestBatchMover::anotherNameOfTheSameFileIsNoCollision()
{
    const QByteArray content = writeSong(m_source + "a.mp3", "a");
    // b.mp3 becomes a second name for a.mp3's data, so the destination already exists yet is the
    // same file.
    QVERIFY(::link(QFile::encodeName(m_source + "a.mp3").constData(),
                   QFile::encodeName(m_source + "b.mp3").constData()) == 0);
    MoveQueue queue;
    queue.QueueMove(m_source + "a.mp3", m_source + "b.mp3");

    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QVERIFY2(result.failures().isEmpty(), qPrintable(result.reports.first().reason));
    QCOMPARE(result.reports.first().placedAt, m_source + "b.mp3");
    // The source name is gone and no numbered name was made.
    QCOMPARE(entriesUnder(m_source), QStringList{"b.mp3"});
    QCOMPARE(contentOf(m_source + "b.mp3"), content);
}

void TestBatchMover::reportsVanishedSourceAndGoesOn()
{
    const QString dest = m_dir->path() + "/dest/";
    MoveQueue queue;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
        writeSong(m_source + name, name);
        queue.QueueMove(m_source + name, dest + name);
    }
    // b.mp3 vanishes after being queued, so its move fails while the moves of a and c, before and
    // after it, still go through.
    QVERIFY(QFile::remove(m_source + "b.mp3"));

    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QCOMPARE(result.failures().size(), 1);
    const MoveReport &failure = result.failures().first();
    QCOMPARE(failure.from, m_source + "b.mp3");
    QCOMPARE(failure.result, MoveReport::Result::Failed);
    QVERIFY(!failure.reason.isEmpty());
    QCOMPARE(entriesUnder(dest), (QStringList{"a.mp3", "c.mp3"}));
}

void TestBatchMover::folderThatCannotBeMade()
{
    const QByteArray content = writeSong(m_source + "a.mp3", "a");
    // A regular file sits where a folder is needed, so creating "sub" under it fails.
    const QString blocker = m_dir->path() + "/dest/not a folder";
    writeSong(blocker, "blocker");
    MoveQueue queue;
    queue.QueueMove(m_source + "a.mp3", blocker + "/sub/a.mp3");

    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QCOMPARE(result.failures().size(), 1);
    QVERIFY(result.failures().first().reason.contains("could not be made"));
    QCOMPARE(contentOf(m_source + "a.mp3"), content);
    // Nothing new was created under dest: no partial file and no folder.
    QCOMPARE(entriesUnder(m_dir->path() + "/dest"), QStringList{"not a folder"});
}

// A write that fails part way (the file-size limit stands in for a full
// disk, and works for root too) leaves the original in place, no partial
// file, and no folder made for the move.
void TestBatchMover::fullDestinationKeepsTheOriginal()
{
    // Always across file systems, so the mover must write a copy, which the limit below can cut
    // short.
    const QString dest = destinationRoot(true);
    if (dest.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    const QByteArray content = writeSong(m_source + "big.mp3", "big", 200);
    MoveQueue queue;
    queue.QueueMove(m_source + "big.mp3", dest + "new/folders/big.mp3");

    struct rlimit original;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &original) == 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = original;
    // The limit is 16 KiB per file; the 200-frame song must be larger than that for the copy to
    // fail part way.
    small.rlim_cur = 16 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const BatchMover::Result result = BatchMover().MoveQueued(queue);
    ::setrlimit(RLIMIT_FSIZE, &original);
    // Restored, like the file-size limit just above, before any check can return early, so later
    // tests run with the usual limits.
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result.failures().size(), 1);
    QVERIFY(!result.failures().first().reason.isEmpty());
    QCOMPARE(contentOf(m_source + "big.mp3"), content);
    // The "new/folders" path made for the move is not left behind either.
    QCOMPARE(entriesUnder(dest), QStringList());
}

void TestBatchMover::readOnlyDestinationKeepsTheOriginal()
{
    const QString dest = m_dir->path() + "/readonly/";
    QVERIFY(QDir().mkpath(dest));
    ScratchMount mount(dest);
    // Root ignores permission bits, so as root the test needs a read-only tmpfs mount; other users
    // get a folder without write permission instead.
    if (::geteuid() == 0) {
        if (!mount.isMounted() || !mount.makeReadOnly())
            QSKIP("running as root without the right to mount a read-only file system");
    } else {
        QVERIFY(QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QByteArray content = writeSong(m_source + "a.mp3", "a");
    MoveQueue queue;
    queue.QueueMove(m_source + "a.mp3", dest + "Album/a.mp3");

    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QCOMPARE(result.failures().size(), 1);
    QVERIFY(!result.failures().first().reason.isEmpty());
    QCOMPARE(contentOf(m_source + "a.mp3"), content);
    QCOMPARE(entriesUnder(dest), QStringList());
    // Write permission comes back so cleanup can delete the folder; the tmpfs is unmounted when
    // `mount` goes out of scope.
    QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Across file systems the original goes last; when it cannot go (its folder
// is read-only), the copy is taken back and the file exists once, as before.
void TestBatchMover::undeletableOriginalTakesBackTheCopy()
{
    const QString lockedFolder = m_dir->path() + "/locked/";
    QVERIFY(QDir().mkpath(lockedFolder));
    // A tmpfs here puts the source on its own file system, so a dest under m_dir is already across
    // file systems.
    ScratchMount mount(lockedFolder);
    QString dest = m_dir->path() + "/dest/";
    if (::geteuid() == 0 && !mount.isMounted())
        QSKIP("running as root without the right to mount a read-only file system");
    // Without the mount the source sits beside m_dir, so the move goes to /dev/shm in order to
    // cross file systems.
    if (!mount.isMounted()) {
        dest = destinationRoot(true);
        if (dest.isEmpty())
            QSKIP("/dev/shm is not a second file system here");
    }
    // Written before the folder is locked; after that the original cannot be deleted.
    const QByteArray content = writeSong(lockedFolder + "a.mp3", "a");
    if (mount.isMounted())
        QVERIFY(mount.makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    MoveQueue queue;
    queue.QueueMove(lockedFolder + "a.mp3", dest + "Album/a.mp3");
    const BatchMover::Result result = BatchMover().MoveQueued(queue);

    QCOMPARE(result.failures().size(), 1);
    // The mover copied the file, failed to delete the original and removed its copy, so dest holds
    // nothing afterward.
    QVERIFY(result.failures().first().reason.contains("taken back"));
    QCOMPARE(contentOf(lockedFolder + "a.mp3"), content);
    QCOMPARE(entriesUnder(dest), QStringList());
    QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestBatchMover::reportsProgressAndStopsBetweenFiles()
{
    const QString dest = m_dir->path() + "/dest/";
    MoveQueue queue;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
        writeSong(m_source + name, name);
        queue.QueueMove(m_source + name, dest + name);
    }
    // A copy of the full queue, kept because MoveQueued empties the one it is given.
    const MoveQueue fullQueue = queue;

    QStringList calls;
    const auto record = [&calls](int done, int total, const QString &file) {
        calls.append(QString("%1/%2 %3").arg(done).arg(total).arg(QFileInfo(file).fileName()));
        // Continues only while done is 0. The call for a.mp3 (0/3) returns true and a moves; the
        // call for b.mp3 (1/3) returns false and the batch stops before b.
        return done < 1;
    };
    BatchMover mover;
    const BatchMover::Result stopped = mover.MoveQueued(queue, record);

    QCOMPARE(calls, (QStringList{"0/3 a.mp3", "1/3 b.mp3"}));
    QVERIFY(stopped.stopped);
    QVERIFY(queue.isEmpty());
    QCOMPARE(stopped.reports.size(), 3);
    QVERIFY(stopped.reports.at(0).moved());
    // Stopping still yields a report for every queued move; the ones never tried are marked
    // NotAttempted.
    QCOMPARE(stopped.reports.at(1).result, MoveReport::Result::NotAttempted);
    QCOMPARE(stopped.reports.at(2).result, MoveReport::Result::NotAttempted);
    QCOMPARE(entriesUnder(m_source), (QStringList{"b.mp3", "c.mp3"}));

    calls.clear();
    queue = fullQueue;
    const BatchMover::Result finished = mover.MoveQueued(queue, [&calls](int done, int total, const QString &file) {
        calls.append(QString("%1/%2 %3").arg(done).arg(total).arg(QFileInfo(file).fileName()));
        return true;
    });
    // After the last move comes one more call, with done equal to total and an empty file name.
    QCOMPARE(calls, (QStringList{"0/3 a.mp3", "1/3 b.mp3", "2/3 c.mp3", "3/3 "}));
    QVERIFY(!finished.stopped);
    // a.mp3 was moved in the first run, so its source is missing now; b and c still move.
    QCOMPARE(finished.failures().size(), 1); // a.mp3 had already moved
    QCOMPARE(entriesUnder(dest), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

void TestBatchMover::linksKeepPointingAtTheirFile_data()
{
    addCrossDeviceColumn();
}

// A link moves as a link to the same file: a relative target is worked out
// anew from the new folder, an absolute one is kept as written.
void TestBatchMover::linksKeepPointingAtTheirFile()
{
    QFETCH(bool, crossDevice);
    const QString dest = destinationRoot(crossDevice);
    if (dest.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    // real6 sits beside the source folder inside m_dir, so "../../real6/target.mp3" written in
    // source/in reaches this file.
    const QString real = m_dir->path() + "/real6/target.mp3";
    const QByteArray song = writeSong(real, "linked");
    const QString absoluteTarget = m_dir->path() + "/real6/other.mp3";
    writeSong(absoluteTarget, "other");
    QVERIFY(QDir().mkpath(m_source + "in"));
    QVERIFY(::symlink("../../real6/target.mp3", QFile::encodeName(m_source + "in/rel.mp3").constData()) == 0);
    QVERIFY(::symlink(QFile::encodeName(absoluteTarget).constData(),
                      QFile::encodeName(m_source + "abs.mp3").constData()) == 0);

    MoveQueue queue;
    QVERIFY(queue.QueueMove(m_source + "in/rel.mp3", dest + "out/Artist/04 Title.mp3"));
    QVERIFY(queue.QueueMove(m_source + "abs.mp3", dest + "out/05 Other.mp3"));
    BatchMover mover;
    const BatchMover::Result result = mover.MoveQueued(queue);
    QVERIFY(result.failures().isEmpty());

    const QFileInfo relative(dest + "out/Artist/04 Title.mp3");
    QVERIFY(relative.isSymLink());
    QCOMPARE(relative.canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    QCOMPARE(contentOf(relative.filePath()), song);
    // Reading one byte less than the buffer keeps readlink's unterminated result NUL-terminated.
    char written[4096] = {};
    QVERIFY(::readlink(QFile::encodeName(relative.filePath()).constData(), written, sizeof written - 1) > 0);
    // The relative link was rewritten for its new folder rather than turned into an absolute path.
    QVERIFY2(!QByteArray(written).startsWith('/'), written);

    const QFileInfo absolute(dest + "out/05 Other.mp3");
    QVERIFY(absolute.isSymLink());
    QCOMPARE(absolute.symLinkTarget(), absoluteTarget);
    // QFileInfo::exists follows links, so isSymLink is checked as well to show the link itself is
    // gone.
    QVERIFY(!QFileInfo::exists(m_source + "in/rel.mp3") && !QFileInfo(m_source + "in/rel.mp3").isSymLink());
    QVERIFY(!QFileInfo(m_source + "abs.mp3").isSymLink());
    QCOMPARE(entriesUnder(dest).filter(PartialFileSuffix), QStringList());
}

void TestBatchMover::albumArtReplacesOnlyItsOwnPictures_data()
{
    addCrossDeviceColumn();
}

void TestBatchMover::albumArtReplacesOnlyItsOwnPictures()
{
    QFETCH(bool, crossDevice);
    const QString dest = destinationRoot(crossDevice);
    if (dest.isEmpty())
        QSKIP("/dev/shm is not a second file system here");
    // Writes a small file into the source folder and returns its path; each content is a distinct
    // word, so the file that ends up at the destination can be read back.
    const auto picture = [this](const QString &name, const QByteArray &bytes) {
        QFile file(m_source + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return m_source + name;
    };

    BatchMover mover;
    const QString albumArt = dest + "Artist/Album/Folder.jpg";
    // A mover may replace a file it placed itself, so the second picture takes the name without
    // numbering.
    QVERIFY(mover.MoveFile(picture("Album 000.jpg", "first"), albumArt).moved());
    const MoveReport second = mover.MoveFile(picture("Album 001.jpg", "second"), albumArt);
    QVERIFY2(second.moved(), qPrintable(second.reason));
    QCOMPARE(second.placedAt, albumArt);
    QCOMPARE(contentOf(albumArt), QByteArray("second"));

    // A picture the user had is kept, and so is the one not moved.
    const QString usersArt = dest + "Other/Folder.jpg";
    QDir().mkpath(dest + "Other");
    QFile users(usersArt);
    QVERIFY(users.open(QIODevice::WriteOnly) && users.write("user's") == 6);
    users.close();
    // A file this mover did not place is not replaced; the move fails and the source picture
    // stays.
    const MoveReport kept = mover.MoveFile(picture("Album 002.jpg", "third"), usersArt);
    QCOMPARE(kept.result, MoveReport::Result::Failed);
    QVERIFY(!kept.reason.isEmpty());
    QCOMPARE(contentOf(usersArt), QByteArray("user's"));
    QCOMPARE(contentOf(m_source + "Album 002.jpg"), QByteArray("third"));

    // Once the user has put another file in place of ours, it is theirs.
    QVERIFY(QFile::remove(albumArt));
    QVERIFY(QFile::copy(usersArt, albumArt));
    // A new file now holds the name this mover once filled, and the move fails, so replacement
    // depends on the file at that name and not on the name alone.
    QVERIFY(!mover.MoveFile(picture("Album 003.jpg", "fourth"), albumArt).moved());
    QCOMPARE(contentOf(albumArt), QByteArray("user's"));

    // A new mover (a new run) replaces nothing that was there before.
    QVERIFY(!BatchMover().MoveFile(picture("Album 004.jpg", "fifth"), usersArt).moved());
    QCOMPARE(entriesUnder(dest).filter(PartialFileSuffix), QStringList());
}

// Creates a core application, with no GUI, before running the slots.
QTEST_GUILESS_MAIN(TestBatchMover)
#include "test_batch_mover.moc"
