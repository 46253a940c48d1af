#include "apply/RunRecovery.h"
#include "apply/UndoLastRun.h"
#include "filetable/TagFile.h"
#include "filetable/write/WriteJournal.h"

#include "ApplyTestFiles.h"
#include "naming/MoveTestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// A journal tells recovery and undo which files to write, move and delete,
// so it is trusted only as far as it proves itself: it must be the user's
// own, in the user's private journal folder, not reached through a symbolic
// link, and readable whole; and it acts only on files that are still the
// ones it recorded. A journal that fails is kept, named once, and its files
// are left alone.
class TestJournalTrust : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void journalFolderIsPrivate();
    void untrustedJournalIsKeptAndItsFilesLeftAlone_data();
    void untrustedJournalIsKeptAndItsFilesLeftAlone();
    void untrustedRunIsNotUndone_data();
    void untrustedRunIsNotUndone();
    void recoveryTouchesOnlyTheRunsFiles();

private:
    QString at(const QString &relative) const { return m_dir->filePath(relative); }
    QString folder() const { return at("state/vodovev"); }
    // Songs with old tags, and a journal of a run killed once its batch of
    // tag writes was recorded (see tag_batch_helper).
    QString killedRunJournal(QStringList &songs);
    // Makes `journal` untrusted in the way `how` names; false when it cannot
    // be done here.
    bool spoil(const QString &how, const QString &journal);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalTrust::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(at("state")));
}

void TestJournalTrust::journalFolderIsPrivate()
{
    const auto modeOfFolder = [this] {
        struct stat status {};
        return ::stat(QFile::encodeName(folder()).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
    };
    QVERIFY(WriteJournal::start(WriteJournal::RunKind::Apply));
    QCOMPARE(modeOfFolder(), mode_t(0700));
    // A folder others may enter, made by an older version or by hand, is made private.
    QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0755) == 0);
    QVERIFY(WriteJournal::start(WriteJournal::RunKind::Apply));
    QCOMPARE(modeOfFolder(), mode_t(0700));
}

QString TestJournalTrust::killedRunJournal(QStringList &songs)
{
    for (int i = 0; i < 2; ++i) {
        const QString path = at(QStringLiteral("songs/%1.mp3").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        if (!Mp3Fixture::writeTagged(path, ApplyTestFiles::tags("Old", "Old", "Old"), Mp3Fixture::V1AndV2, 3, 40))
            return {};
        songs.append(path);
    }
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", at("state"));
    helper.setProcessEnvironment(environment);
    helper.start(TAG_BATCH_HELPER, QStringList{"after-journal"} + songs);
    if (!helper.waitForFinished(20000) || helper.exitStatus() != QProcess::CrashExit)
        return {};
    const QStringList journals = WriteJournal::journalFiles();
    return journals.size() == 1 ? journals.first() : QString();
}

bool TestJournalTrust::spoil(const QString &how, const QString &journal)
{
    const QByteArray path = QFile::encodeName(journal);
    if (how == u"journal is a symbolic link") {
        const QString elsewhere = at("elsewhere.journal");
        return QFile::rename(journal, elsewhere) && QFile::link(elsewhere, journal);
    }
    if (how == u"journal folder is a symbolic link") {
        const QString elsewhere = at("elsewhere");
        return QFile::rename(folder(), elsewhere) && QFile::link(elsewhere, folder());
    }
    if (how == u"journal of another user")
        return ::geteuid() == 0 && ::chown(path.constData(), 65534, 65534) == 0;
    QFile file(journal);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (how == u"newer format")
        bytes.replace(0, 4, "4RJV"); // the mark a later format would have, "VJR4"
    else if (how == u"one byte flipped in its first record")
        bytes[14] = char(bytes[14] ^ 0x20); // in its payload, after the 12 bytes of mark, length and checksum
    else
        return false;
    return file.seek(0) && file.write(bytes) == bytes.size();
}

void TestJournalTrust::untrustedJournalIsKeptAndItsFilesLeftAlone_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"journal is a symbolic link", "journal folder is a symbolic link", "journal of another user",
                            "newer format", "one byte flipped in its first record"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestJournalTrust::untrustedJournalIsKeptAndItsFilesLeftAlone()
{
    QFETCH(QString, how);
    QStringList songs;
    const QString journal = killedRunJournal(songs);
    QVERIFY(!journal.isEmpty());
    if (!spoil(how, journal))
        QSKIP("giving a file to another user needs root");
    const QByteArray journalBytes = ApplyTestFiles::contentOf(journal);
    QList<QByteArray> songBytes;
    for (const QString &song : songs)
        songBytes.append(ApplyTestFiles::contentOf(song));

    const RecoveryReport report = RunRecovery::recoverUnfinished();

    QVERIFY(report.finished.isEmpty());
    QCOMPARE(report.keptUnread.size(), 1);
    QVERIFY2(report.text().contains("were kept"), qPrintable(report.text()));
    for (qsizetype i = 0; i < songs.size(); ++i)
        QCOMPARE(ApplyTestFiles::contentOf(songs.at(i)), songBytes.at(i));
    QCOMPARE(ApplyTestFiles::contentOf(journal), journalBytes);
    // Said once: the next recovery of this program tells nothing new.
    QVERIFY(RunRecovery::recoverUnfinished().isEmpty());
    QCOMPARE(ApplyTestFiles::contentOf(journal), journalBytes);
    // No new run is started in a folder that cannot be trusted.
    if (how == u"journal folder is a symbolic link")
        QVERIFY(!WriteJournal::start(WriteJournal::RunKind::Apply));
}

void TestJournalTrust::untrustedRunIsNotUndone_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"journal is a symbolic link", "journal folder is a symbolic link", "journal of another user",
                            "one byte flipped in its first record"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

// An ended run that claims to have placed the user's own picture: the undo
// would remove it, so the journal must be one the user's runs wrote.
void TestJournalTrust::untrustedRunIsNotUndone()
{
    QFETCH(QString, how);
    const QString picture = at("music/Folder.jpg");
    QDir().mkpath(at("music"));
    {
        QFile own(picture);
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write("the user's picture") > 0);
    }
    QString journalPath;
    {
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        QVERIFY(journal);
        JournalRecord placed;
        placed.type = JournalRecord::Type::MoveBatchDone;
        placed.batch = journal->nextBatch();
        placed.moves = {{at("temp/Album 000.jpg"), picture, picture, true, *FileIdentity::ofPath(picture), {}}};
        QVERIFY(journal->append(placed, true));
        QVERIFY(journal->end());
        journalPath = journal->path();
    }
    QCOMPARE(UndoLastRun::undoableJournal(), journalPath); // as written, the run could be undone
    if (!spoil(how, journalPath))
        QSKIP("giving a file to another user needs root");

    const UndoReport report = UndoLastRun::undo();

    QVERIFY(!report.ok());
    QVERIFY(QFile::exists(picture));
}

// A journal of the user's own that names files the run did not make or
// move: a "copy" that is not a hidden copy beside its song, and a move of a
// file that is no longer the one recorded. Recovery leaves both alone.
void TestJournalTrust::recoveryTouchesOnlyTheRunsFiles()
{
    const QString song = at("songs/a.mp3");
    QDir().mkpath(at("songs"));
    QVERIFY(Mp3Fixture::writeTagged(song, ApplyTestFiles::tags("Old", "Old", "Old"), Mp3Fixture::V1AndV2, 3, 40));
    const QString notes = at("songs/notes.txt");
    const QString mine = at("mine/own.mp3");
    QDir().mkpath(at("mine"));
    QVERIFY(QFile::copy(song, notes));
    QVERIFY(QFile::copy(song, mine));
    const FileIdentity mineWhenRecorded = *FileIdentity::ofPath(mine);
    {
        QFile touch(mine);
        QVERIFY(touch.open(QIODevice::Append) && touch.write("x") == 1); // changed since
    }
    {
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        QVERIFY(journal);
        JournalRecord tags;
        tags.type = JournalRecord::Type::TagBatch;
        tags.batch = journal->nextBatch();
        FileEditEntry entry;
        entry.edit.path = song;
        entry.edit.before = *FileIdentity::ofPath(song);
        entry.copyPath = notes;
        tags.edits = {entry};
        QVERIFY(journal->append(tags, true));
        JournalRecord moves;
        moves.type = JournalRecord::Type::MoveBatch;
        moves.batch = journal->nextBatch();
        moves.moves = {{mine, at("taken/own.mp3"), QString(), false, mineWhenRecorded, {}}};
        QVERIFY(journal->append(moves, true));
    }
    const QByteArray mineBytes = ApplyTestFiles::contentOf(mine);

    const RecoveryReport report = RunRecovery::recoverUnfinished();

    QVERIFY(QFile::exists(notes));
    QCOMPARE(ApplyTestFiles::contentOf(mine), mineBytes);
    QVERIFY(!QFileInfo::exists(at("taken")));
    QCOMPARE(report.leftAlone, (QStringList{song, mine}));
}

QTEST_GUILESS_MAIN(TestJournalTrust)
#include "test_journal_trust.moc"
