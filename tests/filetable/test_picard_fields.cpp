// The fields beyond the six, in files as Picard's tag map lays them out
// (picard/formats/id3.py; the fixture is written by mutagen_tags.py the way
// Picard saves under its default options): we read every field Picard wrote,
// write them frame for frame as Picard does in ID3v2.3 and 2.4, and keep what
// we do not change.

#include "common/Mp3Fixture.h"
#include "common/MutagenTags.h"
#include "filetable/TagFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ArtistIds holds two identifiers joined with "; "; the ID3v2.3 row expects it back unchanged,
// unlike label and composer.
const QString RecordingId = QStringLiteral("026fa041-3917-4c73-9079-ed16e36f20f8");
const QString ArtistIds
    = QStringLiteral("6f1a58bf-9b1b-49cf-a44a-6cefad7ae04f; 0b22ffd9-8ad0-4ab0-9d5d-12eb9db3f8a5");

// PICARD_METADATA of mutagen_tags.py as our fields hold it.
TagFields picardTrack()
{
    // The six main fields in the order artist, album, title, track, genre, year, as the other
    // tests here fill them.
    TagFields tag{"Dua Lipa", "Now That's What I Call Music! 95", "Blow Your Mind (Mwah)", "3", "Pop", "2016"};
    // The extra fields keyed by name; readsEveryFieldPicardWrote compares the keys of a read
    // against these and their count against ExtraFields::names(), so every extra field must appear
    // here.
    tag.extra = {
        {"albumartist", "Various Artists"},
        {"discnumber", "2"},
        {"totaldiscs", "2"},
        {"totaltracks", "22"},
        {"compilation", "1"},
        {"originaldate", "2016-08-26"},
        {"date", "2016-11-18"},
        {"musicbrainz_recordingid", RecordingId},
        {"musicbrainz_albumid", "8bd42e63-46cb-43e3-8294-c9c3b9793581"},
        {"musicbrainz_releasegroupid", "071a007b-b9cf-4e22-8646-03c30fc8dd87"},
        {"musicbrainz_artistid", ArtistIds},
        {"musicbrainz_albumartistid", "89ad4ac3-39f7-470e-963a-56509c546377"},
        {"musicbrainz_trackid", "e43cfb2f-fdd3-40a7-9396-25c9435ca8cb"},
        {"releasetype", "album; compilation"},
        {"releasestatus", "official"},
        {"releasecountry", "GB"},
        {"acoustid_id", "b7c75ba5-89f1-48c2-a0d3-2e4e1a3a6c5e"},
        {"isrc", "GBAHT1600302"},
        {"label", "Sony Music; Universal Music"},
        {"catalognumber", "CDNOW95"},
        {"barcode", "0889853889529"},
        {"media", "CD"},
        {"composer", "Dua Lipa; Andreas Schuller"},
        {"artistsort", "Lipa, Dua"},
        {"albumartistsort", "Various Artists"},
    };
    return tag;
}

// Writes plain audio, then runs the mutagen helper's "picard" mode for the given tag version; any
// field names passed restrict the tag to those fields. qFatal stops the whole run, since every
// check after it needs the file.
QString picardFile(const QTemporaryDir &dir, const QString &name, int version, const QStringList &fields = {})
{
    const QString path = dir.filePath(name);
    if (!Mp3Fixture::writeAudio(path, 20))
        qFatal("cannot write %s", qPrintable(path));
    MutagenTags::run(QStringList{QStringLiteral("picard"), path, QString::number(version)} + fields);
    return path;
}

// The dumped frames are keyed by frame id, with a description after a colon for frames such as
// TXXX and UFID.
QJsonObject framesOf(const QString &path)
{
    return MutagenTags::dump(path)["frames"].toObject();
}

} // namespace

class TestPicardFields : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryFieldPicardWrote_data();
    void readsEveryFieldPicardWrote();
    void writesTheFramesPicardWrites_data();
    void writesTheFramesPicardWrites();
    void keepsWhatItDoesNotChange_data();
    void keepsWhatItDoesNotChange();
    void emptyValueRemovesTheField_data();
    void emptyValueRemovesTheField();
    void dateAndYear_data();
    void dateAndYear();
    void userTextDescriptionsMatchInAnyCase();
};

void TestPicardFields::readsEveryFieldPicardWrote_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<TagFields>("expected");
    QTest::newRow("ID3v2.4") << 4 << picardTrack();
    // 2.3 holds the original year only and joins several values with "/";
    // only identifiers and release types are safe to split again.
    TagFields version3 = picardTrack();
    // Under ID3v2.3 only the year of the original date is kept, and several values come back
    // joined with "/".
    version3.extra["originaldate"] = "2016";
    version3.extra["label"] = "Sony Music/Universal Music";
    version3.extra["composer"] = "Dua Lipa/Andreas Schuller";
    QTest::newRow("ID3v2.3") << 3 << version3;
}

void TestPicardFields::readsEveryFieldPicardWrote()
{
    QFETCH(int, version);
    QFETCH(TagFields, expected);
    QTemporaryDir dir;
    const std::optional<TagFields> read = TagFile::read(picardFile(dir, "picard.mp3", version));
    QVERIFY(read);
    // Keys first, then each value prefixed with its name, so a failure names the field before the
    // whole comparison runs.
    QCOMPARE(read->extra.keys(), expected.extra.keys());
    for (const QString &name : expected.extra.keys())
        QCOMPARE(name + ": " + read->extra.value(name), name + ": " + expected.extra.value(name));
    QCOMPARE(*read, expected);
    QCOMPARE(QStringList(read->extra.keys()).size(), ExtraFields::names().size()); // every field has its frame
}

void TestPicardFields::writesTheFramesPicardWrites_data()
{
    QTest::addColumn<int>("version");
    // Starting tags: none (we then write 2.3), or Picard's 2.4 tag holding a
    // sort name only, which keeps the tag in 2.4.
    QTest::addColumn<QStringList>("startingFields");
    // A file with no tag gets an ID3v2.3 tag; the 2.4 row starts from a tag with only artistsort,
    // so the write stays in 2.4.
    QTest::newRow("ID3v2.3") << 3 << QStringList();
    QTest::newRow("ID3v2.4") << 4 << QStringList{"artistsort"};
}

void TestPicardFields::writesTheFramesPicardWrites()
{
    QFETCH(int, version);
    QFETCH(QStringList, startingFields);
    QTemporaryDir dir;
    const QString ours = dir.filePath("ours.mp3");
    if (startingFields.isEmpty())
        QVERIFY(Mp3Fixture::writeAudio(ours, 20));
    else
        picardFile(dir, "ours.mp3", version, startingFields);
    const QString picards = picardFile(dir, "picard.mp3", version);

    // The file we write and the reference from the helper start from the same track data.
    const TagWriteResult written = TagFile::write(false, true, picardTrack(), ours);
    QVERIFY2(written, qPrintable(written.error));

    const QJsonObject dump = MutagenTags::dump(ours);
    // The tag version we wrote must be the one the reference file uses.
    QCOMPARE(dump["version"].toInt(), version);
    const QJsonObject expected = framesOf(picards);
    const QJsonObject actual = dump["frames"].toObject();
    // Frame by frame first, as compact JSON so a failure shows the differing frame; the whole
    // comparison after it also catches frames only ours has.
    for (const QString &key : expected.keys())
        QCOMPARE(key + " " + QJsonDocument(QJsonArray{actual[key]}).toJson(QJsonDocument::Compact),
                 key + " " + QJsonDocument(QJsonArray{expected[key]}).toJson(QJsonDocument::Compact));
    QCOMPARE(actual, expected);
    // Both files must also read back to equal fields.
    QCOMPARE(*TagFile::read(ours), *TagFile::read(picards));
}

void TestPicardFields::keepsWhatItDoesNotChange_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("ID3v2.4") << 4;
    QTest::newRow("ID3v2.3") << 3;
}

void TestPicardFields::keepsWhatItDoesNotChange()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = picardFile(dir, "picard.mp3", version);
    const QJsonObject before = framesOf(path);

    // What the wizard does: the tag as read, a few fields changed, the rest
    // of the extra fields not named at all.
    TagFields tag = *TagFile::read(path);
    tag.artist = "Dua Lipa & Friends";
    // Extra fields left out of the map are kept in the file, not removed.
    tag.extra = {{"albumartist", "Verschiedene"}, {"musicbrainz_albumid", "11111111-2222-3333-4444-555555555555"}};
    QVERIFY(TagFile::write(false, true, tag, path));

    QJsonObject after = framesOf(path);
    // take removes each checked frame, so the final comparison sees only the frames that must be
    // unchanged.
    QCOMPARE(after.take("TPE1").toVariant().toStringList(), QStringList{"Dua Lipa & Friends"});
    QCOMPARE(after.take("TPE2").toVariant().toStringList(), QStringList{"Verschiedene"});
    QCOMPARE(after.take("TXXX:MusicBrainz Album Id").toVariant().toStringList(),
             QStringList{"11111111-2222-3333-4444-555555555555"});
    QJsonObject unchanged = before;
    for (const char *key : {"TPE1", "TPE2", "TXXX:MusicBrainz Album Id"})
        unchanged.remove(QLatin1String(key));
    // The rest must match exactly, so no other frame was changed, added or lost.
    QCOMPARE(after, unchanged);
}

void TestPicardFields::emptyValueRemovesTheField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("removedFrames");
    QTest::newRow("text frame") << "compilation" << QStringList{"TCMP"};
    QTest::newRow("user text") << "musicbrainz_artistid" << QStringList{"TXXX:MusicBrainz Artist Id"};
    QTest::newRow("file id") << "musicbrainz_recordingid" << QStringList{"UFID:http://musicbrainz.org"};
    QTest::newRow("disc number") << "discnumber" << QStringList{"TPOS"};
    QTest::newRow("original date") << "originaldate" << QStringList{"TDOR"};
}

void TestPicardFields::emptyValueRemovesTheField()
{
    QFETCH(QString, name);
    QFETCH(QStringList, removedFrames);
    QTemporaryDir dir;
    const QString path = picardFile(dir, "picard.mp3", 4);
    QJsonObject expected = framesOf(path);
    // Each frame is taken out of the expected set and must have been in the fixture, so the row
    // cannot pass because the frame was never there.
    for (const QString &frame : removedFrames)
        QVERIFY(expected.take(frame) != QJsonValue::Undefined);

    TagFields tag = *TagFile::read(path);
    // An empty value removes the field, whereas a field not named at all is kept.
    tag.extra = {{name, QString()}};
    QVERIFY(TagFile::write(false, true, tag, path));
    QCOMPARE(framesOf(path), expected);
    QVERIFY(!TagFile::read(path)->extra.contains(name));
}

void TestPicardFields::dateAndYear_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("date"); // "-" leaves the date out of the new tag
    QTest::addColumn<QJsonObject>("frames");
    QTest::addColumn<QString>("dateReadBack");

    // Text frames appear in the dump as an array of strings, here with one element.
    const auto texts = [](const QString &text) { return QJsonArray{text}; };
    QTest::newRow("2.4, date of the year") << 4 << "2004" << "2004-05-01"
                                           << QJsonObject{{"TDRC", texts("2004-05-01")}} << "2004-05-01";
    // ID3v2.3 splits the date: TYER holds 2004 and TDAT holds day then month, so 2004-05-01
    // becomes "0105".
    QTest::newRow("2.3, date of the year") << 3 << "2004" << "2004-05-01"
                                           << QJsonObject{{"TYER", texts("2004")}, {"TDAT", texts("0105")}}
                                           << "2004-05-01";
    // TDAT needs a day, so a month alone leaves only TYER and no date is read back.
    QTest::newRow("2.3, month only") << 3 << "2004" << "2004-05" << QJsonObject{{"TYER", texts("2004")}} << "";
    // A year edited after the date was found wins over it.
    QTest::newRow("2.4, other year") << 4 << "2005" << "2004-05-01" << QJsonObject{{"TDRC", texts("2005")}} << "";
    QTest::newRow("2.3, other year") << 3 << "2005" << "2004-05-01" << QJsonObject{{"TYER", texts("2005")}} << "";
    // With no year the date is written whole.
    QTest::newRow("2.4, no year") << 4 << "" << "2004-05-01" << QJsonObject{{"TDRC", texts("2004-05-01")}}
                                  << "2004-05-01";
    // With no date the frame holds only the year, and no date is read back.
    QTest::newRow("2.4, year alone") << 4 << "2004" << "-" << QJsonObject{{"TDRC", texts("2004")}} << "";
}

void TestPicardFields::dateAndYear()
{
    QFETCH(int, version);
    QFETCH(QString, year);
    QFETCH(QString, date);
    QFETCH(QJsonObject, frames);
    QFETCH(QString, dateReadBack);
    QTemporaryDir dir;
    // Picard's 2.4 tag with a sort name keeps the tag in 2.4.
    const QString path = version == 4 ? picardFile(dir, "song.mp3", 4, {"artistsort"}) : dir.filePath("song.mp3");
    if (version == 3)
        QVERIFY(Mp3Fixture::writeAudio(path, 20));

    TagFields tag{"", "", "", "0", "", year};
    if (date != "-")
        tag.extra["date"] = date;
    QVERIFY(TagFile::write(false, true, tag, path));
    QJsonObject written = framesOf(path);
    // TSOP is the artist sort frame left from the starting tag, which is not part of the
    // expectation.
    written.remove("TSOP");
    QCOMPARE(written, frames);
    QCOMPARE(TagFile::read(path)->extra.value("date"), dateReadBack);
}

void TestPicardFields::userTextDescriptionsMatchInAnyCase()
{
    QTemporaryDir dir;
    const QString path = picardFile(dir, "picard.mp3", 4);
    // Other taggers write some descriptions in other letter case.
    MutagenTags::run({"rename-txxx", path, "CATALOGNUMBER", "catalognumber"});
    // The read finds the value although its description differs in case from the one looked up.
    QCOMPARE(TagFile::read(path)->extra.value("catalognumber"), QStringLiteral("CDNOW95"));

    TagFields tag = *TagFile::read(path);
    tag.extra = {{"catalognumber", "CDNOW95-2"}};
    QVERIFY(TagFile::write(false, true, tag, path));
    const QJsonObject frames = framesOf(path);
    // The write changes the existing frame in place instead of adding a second frame whose
    // description differs only in case.
    QVERIFY(!frames.contains("TXXX:catalognumber"));
    QCOMPARE(frames["TXXX:CATALOGNUMBER"].toVariant().toStringList(), QStringList{"CDNOW95-2"});
}

QTEST_GUILESS_MAIN(TestPicardFields)
#include "test_picard_fields.moc"
