#include "common/CoverArt.h"
#include "common/Mp3Fixture.h"
#include "filetable/TagFile.h"
#include "filetable/write/FileIdentity.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"

#include <QDir>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Where a tag write puts its bytes. A new tag that fits the old tag's space
// (its padding included) is written in place: the same file, the same size,
// and only the bytes of the two tags changed. One that does not fit goes into
// a new file that replaces the old one, with padding in its tag, so that the
// next write fits in place.
class TestTagWritePlace : public QObject
{
    Q_OBJECT
private slots:
    void writeGoesInPlaceWhenItFits_data();
    void writeGoesInPlaceWhenItFits();
    void withoutJournalEveryWriteGoesThroughACopy();
    void fileRewrittenBeforeTheCommitIsLeftAlone_data();
    void fileRewrittenBeforeTheCommitIsLeftAlone();
    void journalKeepsTheCoverOutOfASmallEdit();
    void journalsStartedAtOnceAreAllKept();

private:
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The first and the last place where the two differ (-1, -1 when equal).
    static std::pair<qsizetype, qsizetype> changedRange(const QByteArray &a, const QByteArray &b)
    {
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] != b[i]) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return {first, last};
    }
};

void TestTagWritePlace::writeGoesInPlaceWhenItFits_data()
{
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("ID3v2 with room") << int(Mp3Fixture::V1AndV2) << 40 << true;
    QTest::newRow("ID3v2 only, with room") << int(Mp3Fixture::V2Only) << 40 << true;
    QTest::newRow("no ID3v2 yet") << int(Mp3Fixture::V1Only) << 40 << false;
    QTest::newRow("new tag larger than the old space") << int(Mp3Fixture::V1AndV2) << 3000 << false;
}

void TestTagWritePlace::writeGoesInPlaceWhenItFits()
{
    QFETCH(int, kinds);
    QFETCH(int, titleLength);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp3");
    constexpr int FrameCount = 400;
    QVERIFY(Mp3Fixture::writeTagged(path, {"Old", "Old", "Old", "1", "Rock", "1999"},
                                    Mp3Fixture::TagKinds(kinds), 3, FrameCount));
    const QByteArray before = contentOf(path);
    const FileIdentity oldFile = *FileIdentity::ofPath(path);

    TagFields tag{"New Artist", "New Album", QString(titleLength, u'x'), "2", "Jazz", "2001"};
    QVERIFY(WriteTag(kinds & Mp3Fixture::V1Only, true, tag, path));
    QCOMPARE(TagFile::read(path), std::optional(tag));
    const QByteArray after = contentOf(path);
    QVERIFY(after.contains(Mp3Fixture::audioFrames(FrameCount)));
    QCOMPARE(FileIdentity::ofPath(path)->isSameFileAs(oldFile), inPlace);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
    if (inPlace) {
        QCOMPARE(after.size(), before.size());
        // Only the tags changed: the ID3v2 tag at the start, the ID3v1 tag at the end.
        const qsizetype audioStart = after.indexOf(Mp3Fixture::audioFrame());
        const qsizetype audioEnd = audioStart + Mp3Fixture::audioFrames(FrameCount).size();
        const QByteArray audioBefore = before.mid(audioStart, audioEnd - audioStart);
        QCOMPARE(changedRange(audioBefore, after.mid(audioStart, audioEnd - audioStart)),
                 std::make_pair(qsizetype(-1), qsizetype(-1)));
        QVERIFY(changedRange(before, after).first < audioStart);
    }

    // The next, slightly longer tag fits where the first one went.
    const FileIdentity written = *FileIdentity::ofPath(path);
    tag.title += QStringLiteral(" (live)");
    tag.album = QStringLiteral("A longer album name than before");
    QVERIFY(WriteTag(kinds & Mp3Fixture::V1Only, true, tag, path));
    QCOMPARE(TagFile::read(path), std::optional(tag));
    QVERIFY(FileIdentity::ofPath(path)->isSameFileAs(written));
    QCOMPARE(FileIdentity::ofPath(path)->size, written.size);
}

// Where no journal can be kept (the state folder cannot be made), a write in
// place could not be finished after a crash: the tag goes through a new file
// instead, which is safe on its own.
void TestTagWritePlace::withoutJournalEveryWriteGoesThroughACopy()
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("state");
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(notAFolder));

    const QString path = dir.filePath("a.mp3");
    QVERIFY(Mp3Fixture::writeTagged(path, {"Old", "Old", "Old", "1", "Rock", "1999"}));
    const FileIdentity before = *FileIdentity::ofPath(path);
    const TagFields tag{"New Artist", "New Album", "New Title", "2", "Jazz", "2001"};
    const bool written = WriteTag(true, true, tag, path).ok;
    qputenv("XDG_STATE_HOME", oldState);

    QVERIFY(written);
    QCOMPARE(TagFile::read(path), std::optional(tag));
    QVERIFY(!FileIdentity::ofPath(path)->isSameFileAs(before));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.mp3", "state"}));
}

void TestTagWritePlace::fileRewrittenBeforeTheCommitIsLeftAlone_data()
{
    QTest::addColumn<int>("oldTags");
    QTest::addColumn<bool>("journaled");
    QTest::newRow("in place") << int(Mp3Fixture::V1AndV2) << true;
    QTest::newRow("through a copy (no room for the tag)") << int(Mp3Fixture::V1Only) << true;
    QTest::newRow("through a copy (no journal)") << int(Mp3Fixture::V1AndV2) << false;
}

// A batch writes some time after it read the file: in place, or by putting
// its copy in the file's place. When another program rewrote the file in
// between, that program's bytes stay: the tag is reported as not written,
// and no copy is left.
void TestTagWritePlace::fileRewrittenBeforeTheCommitIsLeftAlone()
{
    QFETCH(int, oldTags);
    QFETCH(bool, journaled);
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    const QString path = dir.filePath("a.mp3");
    QVERIFY(Mp3Fixture::writeTagged(path, {"Old", "Old", "Old", "1", "Rock", "1999"}, Mp3Fixture::TagKinds(oldTags),
                                    3, 400));
    const std::unique_ptr<WriteJournal> journal = journaled ? WriteJournal::start(WriteJournal::RunKind::Apply)
                                                            : nullptr;
    QCOMPARE(bool(journal), journaled);
    QStringList lateErrors;
    TagWriteBatch batch(journal.get(), [&lateErrors](int, const QString &error) { lateErrors << error; });
    QVERIFY(TagFile::writeInto(batch, true, true, {"New", "New", "New", "2", "Jazz", "2001"}, path));
    QCOMPARE(batch.pendingCount(), 1);

    // The other program writes in place, as most taggers do.
    {
        TagLib::MPEG::File other(QFile::encodeName(path).constData());
        other.tag()->setTitle("Entirely Else");
        QVERIFY(other.save());
    }
    const QByteArray theirs = contentOf(path);
    QVERIFY(!batch.commit());
    QCOMPARE(lateErrors, QStringList{"The file was changed while its tag was being written."});
    QCOMPARE(contentOf(path), theirs);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
    if (journal)
        journal->end();
}

// A tag holding a real-size cover, rewritten in place with new values of
// the same lengths: the journal keeps the changed bytes, not the picture.
void TestTagWritePlace::journalKeepsTheCoverOutOfASmallEdit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp3");
    QVERIFY(Mp3Fixture::writeTagged(path, {"Old", "Old", "Old", "1", "Rock", "1999"}, Mp3Fixture::V1AndV2, 3, 400));
    const QByteArray cover = CoverArt::jpeg();
    const auto writeInOneRun = [&path](const TagFields &tag, const QByteArray &picture) -> qint64 {
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        if (!journal)
            return -1;
        TagWriteBatch batch(journal.get());
        if (!TagFile::writeInto(batch, true, true, tag, path, 0, picture) || !batch.commit())
            return -1;
        journal->end();
        return QFileInfo(journal->path()).size();
    };
    QVERIFY(writeInOneRun({"Old", "Old", "Old", "1", "Rock", "1999"}, cover) > cover.size()); // the cover is new
    const FileIdentity withCover = *FileIdentity::ofPath(path);

    const qint64 journalSize = writeInOneRun({"New", "New", "New", "2", "Jazz", "2001"}, cover);
    QVERIFY(FileIdentity::ofPath(path)->isSameFileAs(withCover));
    QVERIFY(contentOf(path).contains(cover));
    QCOMPARE(TagFile::read(path)->genre, QStringLiteral("Jazz"));
    QVERIFY2(journalSize > 0 && journalSize < 2048, qPrintable(QString::number(journalSize)));
}

// Runs started one right after the other in one process (within one
// millisecond, often) each get a journal of their own, named in the order
// they started.
void TestTagWritePlace::journalsStartedAtOnceAreAllKept()
{
    std::vector<std::unique_ptr<WriteJournal>> journals;
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        journals.push_back(WriteJournal::start(WriteJournal::RunKind::Apply));
        QVERIFY(journals.back());
        paths << journals.back()->path();
    }
    QStringList sorted = paths;
    sorted.sort();
    QCOMPARE(sorted, paths);
    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), paths.size());
}

QTEST_GUILESS_MAIN(TestTagWritePlace)
#include "test_tag_write_place.moc"
