// The fields beyond the six through an apply run: a Various Artists
// compilation and a two-disc album are written, named by their album artist
// and disc, and read back by mutagen (Picard's library) with the frames
// Picard writes; a file Picard tagged keeps what the run does not change;
// the undo puts every byte back, the extra frames included.

#include "apply/ApplyRun.h"
#include "apply/SilentApplyView.h"
#include "apply/UndoLastRun.h"

#include "ApplyTestFiles.h"
#include "common/MutagenTags.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The album-artist id shared by the compilation rows, used both as input and as the expected frame
// value.
const QString VariousArtistsId = QStringLiteral("89ad4ac3-39f7-470e-963a-56509c546377");

// One input file: the tag the run gives it, where it should land relative to the destination, and
// the ID3v2 frames read back from it afterwards.
struct Song
{
    QString file;
    TagFields newTag;
    QString placedAs;                // relative to the destination
    // Maps a frame id to its values. Only these keys are compared for every song; other frames are
    // checked only for the first file when it was pre-tagged.
    QMap<QString, QStringList> frames; // what mutagen must read
};

// Builds a six-field tag with a fixed genre and year, then attaches the extra fields.
TagFields tagOf(const QString &artist, const QString &album, const QString &title, const QString &track,
                const ExtraFieldMap &extra)
{
    TagFields tag = ApplyTestFiles::tags(artist, album, title, track, "Pop", "2016");
    tag.extra = extra;
    return tag;
}

// Two compilation rows and two rows of a two-disc album. File names come from %disc%-%track% with
// the track padded to two digits, so track 1 on disc 2 becomes 2-01 and track 36 on disc 1 becomes
// 1-36.
QList<Song> songs()
{
    // totaltracks and totaldiscs are written after a slash in TRCK and TPOS, as the expected
    // frames show: track 36 of 45 reads back as 36/45.
    const ExtraFieldMap compilation{{"albumartist", "Various Artists"},
                                    {"compilation", "1"},
                                    {"discnumber", "1"},
                                    {"totaldiscs", "1"},
                                    {"totaltracks", "45"},
                                    {"musicbrainz_albumid", "8bd42e63-46cb-43e3-8294-c9c3b9793581"},
                                    {"musicbrainz_albumartistid", VariousArtistsId}};
    // Only the first song also carries recording and artist ids, so the UFID check below runs for
    // it alone.
    ExtraFieldMap firstOfCompilation = compilation;
    firstOfCompilation.insert("musicbrainz_recordingid", "026fa041-3917-4c73-9079-ed16e36f20f8");
    firstOfCompilation.insert("musicbrainz_artistid", "6f1a58bf-9b1b-49cf-a44a-6cefad7ae04f");
    const ExtraFieldMap twoDiscs{{"albumartist", "Oasis"}, {"totaldiscs", "2"}, {"totaltracks", "12"}};
    ExtraFieldMap discOne = twoDiscs;
    discOne.insert("discnumber", "1");
    ExtraFieldMap discTwo = twoDiscs;
    discTwo.insert("discnumber", "2");
    return {
        {"va-1.mp3", tagOf("Dua Lipa", "Now 95", "Blow Your Mind", "36", firstOfCompilation),
         "Various Artists/Now 95/1-36 Blow Your Mind.mp3",
         {{"TPE1", {"Dua Lipa"}},
          {"TPE2", {"Various Artists"}},
          {"TCMP", {"1"}},
          {"TPOS", {"1/1"}},
          {"TRCK", {"36/45"}},
          {"TXXX:MusicBrainz Album Id", {"8bd42e63-46cb-43e3-8294-c9c3b9793581"}},
          {"TXXX:MusicBrainz Album Artist Id", {VariousArtistsId}},
          {"TXXX:MusicBrainz Artist Id", {"6f1a58bf-9b1b-49cf-a44a-6cefad7ae04f"}}}},
        {"va-2.mp3", tagOf("Little Mix", "Now 95", "Shout Out to My Ex", "1", compilation),
         "Various Artists/Now 95/1-01 Shout Out to My Ex.mp3",
         {{"TPE1", {"Little Mix"}}, {"TPE2", {"Various Artists"}}, {"TCMP", {"1"}}, {"TRCK", {"1/45"}}}},
        {"live-1.mp3", tagOf("Oasis", "Familiar to Millions", "Fuckin' in the Bushes", "1", discOne),
         "Oasis/Familiar to Millions/1-01 Fuckin' in the Bushes.mp3",
         {{"TPE2", {"Oasis"}}, {"TPOS", {"1/2"}}, {"TRCK", {"1/12"}}}},
        {"live-2.mp3", tagOf("Oasis", "Familiar to Millions", "Wonderwall", "1", discTwo),
         "Oasis/Familiar to Millions/2-01 Wonderwall.mp3",
         {{"TPE2", {"Oasis"}}, {"TPOS", {"2/2"}}, {"TRCK", {"1/12"}}}},
    };
}

// Keeps the run's journal inside `dir` and makes its temporary folder there,
// whose path it returns.
QString prepareRunFolder(const QTemporaryDir &dir)
{
    // Set for the whole process, so UndoLastRun later reads the same journal the run wrote.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    const QString temp = dir.filePath("temp/");
    QDir().mkpath(temp);
    return temp;
}

} // namespace

class TestApplyExtraFields : public QObject
{
    Q_OBJECT
private slots:
    void compilationAndTwoDiscsWrittenNamedAndUndone_data();
    void compilationAndTwoDiscsWrittenNamedAndUndone();
    void sharedPictureGoesWhereTheFilesGo();
};

void TestApplyExtraFields::compilationAndTwoDiscsWrittenNamedAndUndone_data()
{
    // The first song's file comes as Picard tagged it (its other fields must
    // stay), or as an older tagger left it.
    QTest::addColumn<int>("picardVersion"); // 0: no Picard tag
    QTest::newRow("files tagged by an older tagger") << 0;
    QTest::newRow("Picard's ID3v2.4 tag on the first file") << 4;
    QTest::newRow("Picard's ID3v2.3 tag on the first file") << 3;
}

void TestApplyExtraFields::compilationAndTwoDiscsWrittenNamedAndUndone()
{
    QFETCH(int, picardVersion);
    QTemporaryDir dir;
    const QString temp = prepareRunFolder(dir);

    FileTable table;
    QList<ApplyRun::Item> items;
    QHash<QString, QByteArray> original;
    const QList<Song> all = songs();
    for (const Song &song : all) {
        const QString path = dir.filePath("in/" + song.file);
        const int row = ApplyTestFiles::addSong(table, path, song.newTag);
        // The first row's file gets audio frames and then a tag from mutagen in ID3v2 version 3 or
        // 4. The table's current tag is read again so the run starts from what is on disk.
        if (picardVersion && row == 0) {
            QVERIFY(Mp3Fixture::writeAudio(path, 40));
            MutagenTags::run({"picard", path, QString::number(picardVersion)});
            table.setCurrentTag(row, *TagFile::read(path));
        }
        // Taken after any pre-tagging, so the undo is checked against the exact bytes the run
        // started from.
        original.insert(path, ApplyTestFiles::contentOf(path));
        items.append({true, row});
    }
    // Frames of the first file before the run, kept to check afterwards that frames the run does
    // not set are left alone.
    const QJsonObject picardFrames = picardVersion ? MutagenTags::dump(table.row(0).path)["frames"].toObject()
                                                   : QJsonObject();

    WizardOptions options;
    // Only ID3v2 is written, so every value checked comes from ID3v2 frames.
    options.writeId3v1 = false;
    options.writeId3v2 = true;
    // Both the folder and the file name are rebuilt from the templates, so each file moves under
    // out/.
    options.newPath = options.newFile = true;
    options.pathTemplate = dir.filePath("out") + "/%albumartist%/%album%/";
    options.fileTemplate = "%disc%-%track% %title%.mp3";
    SilentApplyView view;
    const ApplyRun::Result result = ApplyRun(table, temp, options, view).ApplyChanges(items);
    QCOMPARE(result.rowsFailed, 0);
    QCOMPARE(result.filesMoved, int(all.size()));
    QVERIFY(result.undoable);

    for (const Song &song : all) {
        const QString placed = dir.filePath("out/" + song.placedAs);
        QVERIFY2(QFile::exists(placed), qPrintable(placed));
        const QJsonObject frames = MutagenTags::dump(placed)["frames"].toObject();
        for (auto frame = song.frames.cbegin(); frame != song.frames.cend(); ++frame)
            QCOMPARE(frame.key() + ": " + frames[frame.key()].toVariant().toStringList().join(" | "),
                     frame.key() + ": " + frame.value().join(" | "));
        // The recording id is read back from the data of the UFID frame, not from a TXXX frame.
        if (song.newTag.extra.contains("musicbrainz_recordingid"))
            QCOMPARE(frames["UFID:http://musicbrainz.org"].toObject()["data"].toString(),
                     song.newTag.extra["musicbrainz_recordingid"]);
        if (picardVersion && song.file == all.first().file) {
            // What the run did not name is as Picard left it.
            for (const QString &key : picardFrames.keys()) {
                // The title, album, date and year frames and the UFID are skipped because the run
                // rewrites them from the new tag; every other frame must match the dump taken
                // before the run.
                if (!song.frames.contains(key) && key != "UFID:http://musicbrainz.org" && key != "TIT2"
                    && key != "TALB" && key != "TDRC" && key != "TYER" && key != "TDAT")
                    QCOMPARE(key + " " + frames[key].toVariant().toStringList().join(" | "),
                             key + " " + picardFrames[key].toVariant().toStringList().join(" | "));
            }
        }
    }

    // The undo follows the journal under XDG_STATE_HOME and must restore all four files byte for
    // byte.
    const UndoReport report = UndoLastRun::undo();
    QVERIFY2(report.ok(), qPrintable(report.error));
    QCOMPARE(report.restored.size(), int(all.size()));
    for (auto file = original.cbegin(); file != original.cend(); ++file)
        QVERIFY2(ApplyTestFiles::contentOf(file.key()) == file.value(), qPrintable(file.key()));
    // out/Oasis being gone shows that the folders the run created were removed as well.
    QVERIFY(!QFile::exists(dir.filePath("out/Oasis")));
}

QTEST_GUILESS_MAIN(TestApplyExtraFields)
// Two songs of one album whose new tags leave the album artist as the files
// carry it ("VA"): both go to out/VA/Hits/, and the one picture placed there
// is the last row's, the other staying for a later run.
void TestApplyExtraFields::sharedPictureGoesWhereTheFilesGo()
{
    QTemporaryDir dir;
    const QString temp = prepareRunFolder(dir);
    FileTable table;
    QList<ApplyRun::Item> items;
    QList<QByteArray> pictures;
    for (int i = 0; i < 2; ++i) {
        const int row = ApplyTestFiles::addSong(table, dir.filePath(QString("in/%1.mp3").arg(i)),
                                                {QString("Singer %1").arg(i), "Hits", QString("Song %1").arg(i),
                                                 QString::number(i + 1), "Pop", "2001"});
        // The album artist is set on the table's current tag only; nothing is written to the file.
        TagFields current = table.row(row).current;
        current.extra = {{"albumartist", "VA"}};
        table.setCurrentTag(row, current);
        // Each row's picture gets its own colour, with red 0x50 for row 0 and 0xA0 for row 1, so
        // the two JPEGs differ in their bytes.
        pictures.append(ApplyTestFiles::addAlbumArt(temp, row, 0xff000000 + 0x500000 * (i + 1)));
        items.append({true, row});
    }
    WizardOptions options;
    // With albumArt and albumFile set, a row's picture is copied into the destination folder as
    // Folder.jpg.
    options.newPath = options.newFile = options.albumArt = true;
    options.pathTemplate = dir.filePath("out") + "/%albumartist%/%album%/";
    options.fileTemplate = "%title%.mp3";
    options.albumFile = "Folder.jpg";
    SilentApplyView view;
    const ApplyRun::Result result = ApplyRun(table, temp, options, view).ApplyChanges(items);
    QCOMPARE(result.rowsFailed, 0);
    QVERIFY(QFile::exists(dir.filePath("out/VA/Hits/Song 1.mp3")));
    // Both rows share out/VA/Hits, and the picture placed there has exactly the second row's
    // bytes.
    QCOMPARE(ApplyTestFiles::contentOf(dir.filePath("out/VA/Hits/Folder.jpg")), pictures[1]);
    // Row 0's picture is still in the temporary folder, unchanged.
    QCOMPARE(ApplyTestFiles::contentOf(AlbumArtFiles::pathFor(temp, 0)), pictures[0]);
}

#include "test_apply_extra_fields.moc"
