/*
 * Checks that MoveQueue queues a move only when the target is really another file. A target that
 * reaches the same file through a link, "." and ".." or a doubled separator is refused. A
 * different name, a different letter case or a folder not yet made counts as a move. It also
 * checks ShortPath on missing folders, files and linked folders, and that takeAll hands over the
 * moves in order and leaves the queue empty. initTestCase builds the fixture that every row relies
 * on.
 */
#include "naming/MoveQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMoveQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void queuesOnlyRealMoves_data();
    void queuesOnlyRealMoves();
    void shortPathOfMissingFolderIsEmpty();
    void takeAllEmptiesTheQueue();

private:
    // The folder lives as long as the test object, so every test uses the same fixture; m_root
    // ends with '/'.
    QTemporaryDir m_dir;
    QString m_root;
};

void TestMoveQueue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.path() + '/';
    QVERIFY(QDir(m_root).mkpath("music/Album"));
    // "Album" and "album" beside each other rely on a file system that tells letter case apart.
    QVERIFY(QDir(m_root).mkpath("music/album"));
    QVERIFY(QDir(m_root).mkpath("other"));
    // "linked" points at "music" and is used by the link row and by ShortPath.
    QVERIFY(QFile::link(m_root + "music", m_root + "linked"));
    QFile song(m_root + "music/Album/a.mp3");
    // Opening for writing is enough to create an empty a.mp3; the file closes when `song` goes out
    // of scope.
    QVERIFY(song.open(QIODevice::WriteOnly));
}

// Paths are relative to the test folder.
void TestMoveQueue::queuesOnlyRealMoves_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("queued");

    QTest::newRow("same folder and name") << "music/Album/a.mp3" << "music/Album/a.mp3" << false;
    QTest::newRow("folder through a link") << "music/Album/a.mp3" << "linked/Album/a.mp3" << false;
    QTest::newRow("folder with dots") << "music/Album/a.mp3" << "other/../music/./Album/a.mp3" << false;
    QTest::newRow("doubled separator") << "music/Album/a.mp3" << "music//Album/a.mp3" << false;
    QTest::newRow("name changes") << "music/Album/a.mp3" << "music/Album/b.mp3" << true;
    QTest::newRow("letter case of the name") << "music/Album/a.mp3" << "music/Album/A.mp3" << true;
    QTest::newRow("other folder, same name") << "music/Album/a.mp3" << "other/a.mp3" << true;
    QTest::newRow("folders differing in case are two folders") << "music/Album/a.mp3" << "music/album/a.mp3"
                                                              << true;
    // "new" does not exist, so the target cannot be resolved on disk, yet the move is still
    // queued.
    QTest::newRow("folder not made yet") << "music/Album/a.mp3" << "new/Album/a.mp3" << true;
}

void TestMoveQueue::queuesOnlyRealMoves()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, queued);

    MoveQueue queue;
    QCOMPARE(queue.QueueMove(m_root + from, m_root + to), queued);
    // A refused move must add nothing to the queue.
    QCOMPARE(queue.MoveCount(), queued ? 1 : 0);
    if (queued)
        QCOMPARE(queue.moves().first(), (FileMove{m_root + from, m_root + to}));
}

void TestMoveQueue::shortPathOfMissingFolderIsEmpty()
{
    // ShortPath yields an empty string both for a missing folder and for a path that is a file.
    QCOMPARE(MoveQueue::ShortPath(m_root + "missing/"), QString());
    QCOMPARE(MoveQueue::ShortPath(m_root + "music/Album/a.mp3"), QString()); // a file is no folder
    // An existing folder reached through "linked" comes back as its canonical path under "music",
    // ending with '/'.
    QCOMPARE(MoveQueue::ShortPath(m_root + "linked/Album"), QDir(m_root).canonicalPath() + "/music/Album/");
}

void TestMoveQueue::takeAllEmptiesTheQueue()
{
    MoveQueue queue;
    QVERIFY(queue.QueueMove(m_root + "music/Album/a.mp3", m_root + "other/a.mp3"));
    // b.mp3 was never created, yet QueueMove accepts it.
    QVERIFY(queue.QueueMove(m_root + "music/Album/b.mp3", m_root + "other/b.mp3"));
    const QList<FileMove> moves = queue.takeAll();
    QCOMPARE(moves.size(), 2);
    // takeAll keeps the order in which moves were queued.
    QCOMPARE(moves.at(1).to, m_root + "other/b.mp3");
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.MoveCount(), 0);
}

QTEST_APPLESS_MAIN(TestMoveQueue)
#include "test_move_queue.moc"
