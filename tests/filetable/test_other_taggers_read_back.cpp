// A file tagged by mutagen (the library of Picard, beets and Quod Libet),
// retagged by us with a front cover, and read back by mutagen: the fields we
// changed read as we wrote them, every other frame is still there unchanged,
// the cover is ours, and the audio is untouched. Also tags other programs
// broke, written by us and then read by mutagen as one whole tag.

#include "common/CoverArt.h"
#include "common/Id3v2Bytes.h"
#include "common/Mp3Fixture.h"
#include "common/MutagenTags.h"
#include "filetable/TagFile.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The bytes between the ID3v2 tag (its size is a syncsafe number) and an
// ID3v1 tag at the end.
QByteArray audioOf(const QByteArray &file)
{
    qsizetype start = 0;
    if (file.startsWith("ID3")) {
        const auto byte = [&file](int i) { return qsizetype(uchar(file[i]) & 0x7f); };
        start = 10 + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9));
    }
    qsizetype end = file.size();
    if (end - 128 >= start && file.mid(end - 128, 3) == "TAG")
        end -= 128;
    return file.mid(start, end - start);
}

bool writeWithCover(const QString &path, const TagFields &tag, const QByteArray &cover)
{
    const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
    if (!journal)
        return false;
    TagWriteBatch batch(journal.get());
    if (!TagFile::writeInto(batch, true, true, tag, path, 0, cover) || !batch.commit())
        return false;
    journal->end();
    return true;
}

} // namespace

class TestOtherTaggersReadBack : public QObject
{
    Q_OBJECT

private slots:
    void mutagenReadsWhatWeWrote_data();
    void mutagenReadsWhatWeWrote();
    void mutagenReadsBrokenTagsWeRewrote_data();
    void mutagenReadsBrokenTagsWeRewrote();
};

void TestOtherTaggersReadBack::mutagenReadsWhatWeWrote_data()
{
    QTest::addColumn<int>("mutagenVersion");
    QTest::addColumn<bool>("withCover");
    // Without a cover the new tag fits mutagen's padding and is written in
    // place; a real-size cover does not and makes a new file.
    QTest::newRow("ID3v2.4, fields only") << 4 << false;
    QTest::newRow("ID3v2.3, fields only") << 3 << false;
    QTest::newRow("ID3v2.4, real-size front cover") << 4 << true;
    QTest::newRow("ID3v2.3, real-size front cover") << 3 << true;
}

void TestOtherTaggersReadBack::mutagenReadsWhatWeWrote()
{
    QFETCH(int, mutagenVersion);
    QFETCH(bool, withCover);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    QVERIFY(Mp3Fixture::writeAudio(path, 200));
    MutagenTags::run({QStringLiteral("write"), path, QString::number(mutagenVersion)});
    const QJsonObject before = MutagenTags::dump(path);
    const QByteArray audioBefore = audioOf(Id3v2Bytes::readAll(path));

    const QByteArray cover = withCover ? CoverArt::jpeg() : QByteArray();
    QVERIFY(writeWithCover(path, {"New Artist", "New Album", "New Title", "4", "Britpop", "1995"}, cover));

    const QJsonObject after = MutagenTags::dump(path);
    QCOMPARE(audioOf(Id3v2Bytes::readAll(path)), audioBefore);
    // mutagen still finds the audio; it estimates the length from the file's
    // size, which the ID3v1 tag we add makes 128 bytes (8 ms here) larger.
    QVERIFY(qAbs(after["length"].toDouble() - before["length"].toDouble()) < 0.01);

    QJsonObject frames = after["frames"].toObject();
    QCOMPARE(frames.take("TPE1").toVariant().toStringList(), QStringList{"New Artist"});
    QCOMPARE(frames.take("TALB").toVariant().toStringList(), QStringList{"New Album"});
    QCOMPARE(frames.take("TIT2").toVariant().toStringList(), QStringList{"New Title"});
    QCOMPARE(frames.take("TRCK").toVariant().toStringList(), QStringList{"4/12"}); // the total is kept
    QVERIFY2(frames.take("TCON").toVariant().toStringList().join(' ').contains("Britpop"),
             "the genre is not Britpop");
    const QJsonValue year = frames.contains("TDRC") ? frames.take("TDRC") : frames.take("TYER");
    QCOMPARE(year.toVariant().toStringList(), QStringList{"1995"});
    if (withCover) {
        const QJsonObject front = frames.take("APIC:").toObject();
        QCOMPARE(front["type"].toInt(), 3);
        QCOMPARE(front["mime"].toString(), QStringLiteral("image/jpeg"));
        QCOMPARE(front["sha1"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(cover, QCryptographicHash::Sha1).toHex()));
    }

    // What is left is every frame we did not touch, as mutagen wrote it.
    QJsonObject untouched = before["frames"].toObject();
    for (const char *changed : {"TPE1", "TALB", "TIT2", "TRCK"})
        untouched.remove(QLatin1String(changed));
    QCOMPARE(frames, untouched);
    QCOMPARE(untouched.size(), 6); // comment, lyrics, rating, user text, file id, back cover
}

// Shapes crafted byte by byte (see test_tag_shapes for each): an
// extended-header flag without an extended header, 2.4 frame sizes written
// as plain numbers (early iTunes), a 2.4 tag appended after the audio.
void TestOtherTaggersReadBack::mutagenReadsBrokenTagsWeRewrote_data()
{
    using namespace Id3v2Bytes;
    QTest::addColumn<QByteArray>("file");
    const QByteArray comment = QByteArray("\0eng\0", 5) + QByteArray(300, 'c');
    const QByteArray audio = Mp3Fixture::audioFrames(100);
    for (const int version : {3, 4}) {
        const auto frame = [version](const QByteArray &id, const QByteArray &data) {
            return version == 3 ? frame23(id, data) : frame24(id, data);
        };
        QTest::addRow("2.%d extended-header flag, no extended header", version)
            << tag(version, frame("TPE1", latin1("Artist")) + frame("COMM", comment), 0x40, 64) + audio;
    }
    QTest::newRow("2.4 plain frame sizes")
        << tag(4, frame24PlainSize("COMM", comment) + frame24PlainSize("TPE1", latin1("Artist")), 0, 64) + audio;
    QTest::newRow("2.4 tag appended after the audio")
        << audio + appendedTag(frame24("TPE1", latin1("Artist")) + frame24("COMM", comment));
}

void TestOtherTaggersReadBack::mutagenReadsBrokenTagsWeRewrote()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.mp3"));
    QVERIFY(Id3v2Bytes::writeAll(path, file));
    TagFields fields = TagFile::read(path).value_or(TagFields());
    QCOMPARE(fields.artist, QStringLiteral("Artist"));
    fields.title = QStringLiteral("New Title");
    const TagWriteResult result = WriteTag(false, true, fields, path);
    QVERIFY2(result.ok, qPrintable(result.error));

    const QJsonObject frames = MutagenTags::dump(path)["frames"].toObject();
    QCOMPARE(frames["TIT2"].toVariant().toStringList(), QStringList{"New Title"});
    QCOMPARE(frames["TPE1"].toVariant().toStringList(), QStringList{"Artist"});
    QCOMPARE(frames["COMM::eng"].toVariant().toStringList(), QStringList{QString(300, u'c')});
    QCOMPARE(frames.size(), 3);
}

QTEST_GUILESS_MAIN(TestOtherTaggersReadBack)
#include "test_other_taggers_read_back.moc"
