// The complete tags through the whole wizard: the shipped MusicBrainz
// script, against stored MusicBrainz answers served from 127.0.0.1 (see
// tests/lookup/data/README.md), looks up a two-disc Various Artists
// compilation whose files MusicBrainz tagged before (found by the release
// id they carry, with no search) and a track of a two-disc album (found by a
// search); page 4 edits a field of the "More fields" list for several files
// at once; page 6 writes and names the files by album artist and disc.
// mutagen (Picard's library) reads the frames Picard would have written;
// the undo puts every byte back.

#include "app/Settings.h"
#include "app/TempFolder.h"
#include "apply/UndoLastRun.h"
#include "common/Mp3Fixture.h"
#include "common/MutagenTags.h"
#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"
#include "lookup/ScriptCatalogue.h"
#include "platform/testing/RecordingDesktopServices.h"
#include "platform/testing/RecordingHelpViewer.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "scripthost/WebTestServer.h"
#include "ui/LookupPageController.h"
#include "ui/LookupStepActions.h"
#include "ui/MoreFieldsList.h"
#include "ui/NavigationBar.h"
#include "ui/ReviewStepActions.h"
#include "ui/WizardWindow.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/TemplatesPage.h"

#include "ApplyTestFiles.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The release id the three compilation files carry in musicbrainz_albumid; the server answers
// /ws/2/release/<this id> with the stored two-disc compilation, which is how those files are found
// without a search.
const QByteArray nowRelease = "8bd42e63-46cb-43e3-8294-c9c3b9793581";
// Wonderwall carries no id, so this release can only be reached through the stored recording
// search; after the run its file must carry this id as the MusicBrainz Album Id.
const QByteArray studioRelease = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c15";

// Reads a stored answer from tests/lookup/data in the source tree; the server hands these bytes
// out as they are.
QByteArray storedAnswer(const QString &name)
{
    return ApplyTestFiles::contentOf(QStringLiteral(VODOVEV_SOURCE_DIR "/tests/lookup/data/") + name);
}

// Decodes the shipped script and rewrites both address assignments so that each request goes to
// the test server: for a base address A, MusicBrainzAddress becomes "A/ws/2/" and CoverArtAddress
// "A/caa/". If a pattern does not match, replace leaves that line unchanged.
QString shippedMusicBrainz(const QString &address)
{
    QString source = ScriptCatalogue::decodeSource(
        ApplyTestFiles::contentOf(QStringLiteral(VODOVEV_SOURCE_DIR "/scripts/MusicBrainz.als")));
    source.replace(QRegularExpression(R"(MusicBrainzAddress = "[^"]*")"),
                   "MusicBrainzAddress = \"" + address + "/ws/2/\"");
    source.replace(QRegularExpression(R"(CoverArtAddress = "[^"]*")"), "CoverArtAddress = \"" + address + "/caa/\"");
    return source;
}

// The one file under `root` with this name, relative to `root`.
QString placeOf(const QString &root, const QString &fileName)
{
    // Looks in every subfolder but takes only the first match; with no match it returns an empty
    // string, which then fails the folder comparison and shows where the file did not land.
    QDirIterator files(root, {fileName}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? QDir(root).relativeFilePath(files.next()) : QString();
}

// A frame mutagen did not report turns into an empty list and so an empty string, and the failing
// comparison reads "KEY: ".
QString texts(const QJsonObject &frames, const QString &key)
{
    // 2.3 joins several values with "/", 2.4 keeps them apart.
    return frames[key].toVariant().toStringList().join(u'/');
}

// One file's input together with what the run must make of it; the list order is also the file
// table's row order, which the checks below index by position.
struct Song
{
    QString incoming;   // relative to the temporary folder
    TagFields tag;      // as the file carries it before the run
    QString fileName;   // after the run
    QString folder;     // after the run, relative to the music folder
    // Only the frames named here are checked; others on the file are not compared.
    QMap<QString, QString> frames; // as mutagen reads them after the run
};

} // namespace

class TestWizardCompleteTags : public QObject
{
    Q_OBJECT
private slots:
    void compilationAndTwoDiscAlbum();
};

// Steps through pages 1 to 6 in order, checking CurrentStep after each Next, then reads the
// written frames with mutagen and finally undoes the run.
void TestWizardCompleteTags::compilationAndTwoDiscAlbum()
{
    QTemporaryDir dir;
    // Points the state folder into the temporary folder, so whatever the run keeps under
    // XDG_STATE_HOME, which the undo at the end relies on, stays out of the user's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    WebTestServer server;
    const QByteArray xml = "application/xml; charset=UTF-8";
    // Every recording search gets the same stored answer whatever it asks; the request check after
    // the lookup is what proves only Wonderwall was searched for.
    server.page("/ws/2/recording", storedAnswer("musicbrainz-recording-search-ns2.xml"), xml);
    server.page("/ws/2/release/" + nowRelease, storedAnswer("musicbrainz-release-compilation-two-discs.xml"), xml);
    server.page("/ws/2/release/" + studioRelease, storedAnswer("musicbrainz-release-morning-glory.xml"), xml);
    QDir().mkpath(dir.filePath("scripts"));
    QFile script(dir.filePath("scripts/MusicBrainz.als"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The rewritten script goes into the scripts folder that LookupStepActions is given below.
    script.write(shippedMusicBrainz(server.address(QString())).toUtf8());
    script.close();

    // The compilation's folder: album artist and release title, with a typographic apostrophe as
    // the stored release spells it.
    const QString now = QString::fromUtf8("Various Artists/Now That\u2019s What I Call Music! 95");
    // Every compilation file gets album "Now 95" and the release id; only Blow Your Mind also gets
    // a recording id, so the other two depend on the release id alone.
    const auto tagged = [](const QString &artist, const QString &title, const QString &recordingId) {
        TagFields tag{artist, "Now 95", title, "", "", ""};
        tag.extra = {{"musicbrainz_albumid", QString::fromLatin1(nowRelease)}};
        if (!recordingId.isEmpty())
            tag.extra.insert("musicbrainz_recordingid", recordingId);
        return tag;
    };
    const QList<Song> songs{
        {"incoming/now/blow.mp3", tagged("Dua Lipa", "Blow Your Mind (Mwah)", "026fa041-3917-4c73-9079-ed16e36f20f8"),
         "02 Blow Your Mind (Mwah).mp3", now + "/CD 1",
         {{"TPE1", "Dua Lipa"}, {"TPE2", "Various Artists"}, {"TCMP", "1"}, {"TPOS", "1/2"}, {"TRCK", "2/2"},
          {"TXXX:MusicBrainz Album Id", QString::fromLatin1(nowRelease)},
          {"TXXX:MusicBrainz Album Type", "album/compilation"}, {"TXXX:CATALOGNUMBER", "CDNOW95"},
          {"TSRC", "GBAHT1600302"}, {"TPUB", "Edited Label"}, {"TMED", "CD"}}},
        {"incoming/now/shout.mp3", tagged("Little Mix", "Shout Out to My Ex", ""), "01 Shout Out to My Ex.mp3",
         now + "/CD 1",
         {{"TPE2", "Various Artists"}, {"TCMP", "1"}, {"TPOS", "1/2"}, {"TRCK", "1/2"}, {"TPUB", "Edited Label"}}},
        {"incoming/now/say.mp3", tagged("James Arthur", "Say You Won't Let Go", ""), "02 Say You Won't Let Go.mp3",
         now + "/CD 2",
         {{"TPE2", "Various Artists"}, {"TCMP", "1"}, {"TPOS", "2/2"}, {"TRCK", "2/2"}, {"TPUB", "Edited Label"}}},
        {"incoming/oasis/wonderwall.mp3", TagFields{"Oasis", "", "Wonderwall", "", "", ""}, "03 Wonderwall.mp3",
         // The "?" of the title becomes a space, as names are cleaned.
         QString::fromUtf8("Oasis/(What\u2019s the Story) Morning Glory /CD 1"),
         {{"TPE1", "Oasis"}, {"TPE2", "Oasis"}, {"TPOS", "1/2"}, {"TRCK", "3/6"},
          {"TXXX:MusicBrainz Album Id", QString::fromLatin1(studioRelease)},
          {"TXXX:MusicBrainz Release Track Id", "d5e6f7a8-b9c0-4d1e-8f2a-4b5c6d7e8f36"}}},
    };
    QStringList paths;
    QHash<QString, QByteArray> original;
    for (const Song &song : songs) {
        const QString path = dir.filePath(song.incoming);
        QDir().mkpath(QFileInfo(path).path());
        // The first write puts in artist, album and title only, as an ID3v2 tag.
        QVERIFY(Mp3Fixture::writeTagged(path, {song.tag.artist, song.tag.album, song.tag.title, "", "", ""},
                                        Mp3Fixture::V2Only, 4, 30));
        // Only the compilation files have extra fields; this second write adds the MusicBrainz ids
        // with track "0", as a file tagged earlier might carry them.
        if (!song.tag.extra.isEmpty()) {
            TagFields before = song.tag; // as MusicBrainz tagged it before
            before.track = "0";          // no track number
            QVERIFY(TagFile::write(false, true, before, path));
        }
        paths.append(path);
        // The bytes after both writes: what the undo must bring back exactly.
        original.insert(path, ApplyTestFiles::contentOf(path));
    }

    RecordingMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    RecordingDesktopServices desktop;
    RecordingHelpViewer help;
    // Settings go to an INI file inside the temporary folder, not the user's settings.
    Settings settings{std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat)};
    const TempFolder tempFolder = TempFolder::create(dir.path(), 0xC0);
    WizardWindow window({boxes, dialogs, desktop, help, settings, tempFolder});
    LookupStepActions lookup(window, {dir.filePath("scripts") + "/"});
    ReviewStepActions review(window, &lookup);
    window.setStepActions(&review);
    window.show();

    // The scripted dialog hands these paths to Add; the files are added in the background, so the
    // test waits until the adder is idle.
    dialogs.filesToChoose = paths;
    window.filesPage->cmdAdd->click();
    QVERIFY(QTest::qWaitFor([&] { return !window.fileAdder().isBusy(); }, 20000));
    QCOMPARE(window.fileTable().count(), int(songs.size()));

    window.cmdNav[NavigationBar::Next]->click();
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 3);
    // Queued for the question the automatic mode asks before looking up every file.
    boxes.answers.enqueue(MessageBoxes::Answer::Yes);
    window.lookupPage->chkAutomatic->click();
    QTRY_VERIFY_WITH_TIMEOUT(!lookup.lookupPage().isAutomaticRunning(), 60000);
    for (int row = 0; row < songs.size(); ++row)
        QVERIFY2(window.fileTable().row(row).changed, qPrintable(songs[row].incoming));
    // The compilation's files named their release: nothing was searched for them.
    for (const WebTestServer::Request &request : server.requests()) {
        // Any recording search must carry "Wonderwall" once decoded; a search for a compilation
        // title fails here.
        if (request.path.startsWith("/ws/2/recording"))
            QVERIFY2(QUrl::fromPercentEncoding(request.path).contains("Wonderwall"), request.path.constData());
    }

    // Page 4: the label of the three compilation files, edited at once.
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 4);
    QTreeWidget *list = window.confirmPage->lvConfirm;
    QCOMPARE(list->topLevelItemCount(), int(songs.size()));
    // Selects the first three rows, the compilation files, since rows follow the order of songs.
    for (int row = 0; row < 3; ++row)
        list->topLevelItem(row)->setSelected(true);
    window.confirmPage->cmdMoreFields->click();
    MoreFieldsList *moreFields = window.confirmPage->moreFields;
    // With several rows selected, a field equal in all shows its value; the disc numbers differ
    // (1, 1, 2), so that field shows "(multiple values)".
    QCOMPARE(moreFields->newText("albumartist"), QStringLiteral("Various Artists"));
    QCOMPARE(moreFields->newText("discnumber"), QStringLiteral("(multiple values)"));
    // Editing the New column reaches every selected file; each compilation song then expects TPUB
    // "Edited Label", while Wonderwall's expected frames do not check TPUB.
    moreFields->itemFor("label")->setText(MoreFieldsList::NewColumn, "Edited Label");
    window.confirmPage->chkID3[1]->setChecked(false);
    window.confirmPage->chkID3[2]->setChecked(true);

    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 5);
    const QString music = dir.filePath("music");
    // %disc% splits the compilation: shout.mp3 and blow.mp3 go to "CD 1", say.mp3 to "CD 2".
    window.templatesPage->txtPath->setText(music + "/%albumartist%/%album%/CD %disc%/");
    window.templatesPage->txtFilename->setText("%track% %title%.mp3");
    // Album art is off, so the run does not fetch anything from the /caa/ address.
    window.templatesPage->chkAlbumArt->setChecked(false);
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 6);
    // Every box shown during the run is recorded; none may report unmoved files or a script error.
    for (const RecordingMessageBoxes::Box &box : boxes.shown)
        QVERIFY2(box.title != "Files Not Moved" && box.title != "Script Error", qPrintable(box.text));

    for (const Song &song : songs) {
        // The file is found by name anywhere under music, so a misplaced file shows its real
        // folder in the failure.
        const QString place = placeOf(music, song.fileName);
        QCOMPARE(place, song.folder + u'/' + song.fileName);
        const QJsonObject frames = MutagenTags::dump(music + u'/' + place)["frames"].toObject();
        for (auto frame = song.frames.cbegin(); frame != song.frames.cend(); ++frame)
            QCOMPARE(frame.key() + ": " + texts(frames, frame.key()), frame.key() + ": " + frame.value());
        // Each file must end up with a MusicBrainz UFID frame.
        QVERIFY(frames.contains("UFID:http://musicbrainz.org"));
    }
    // The compilation songs must have TCMP "1", while the studio album track must have no TCMP at
    // all.
    QVERIFY(!MutagenTags::dump(music + u'/' + placeOf(music, "03 Wonderwall.mp3"))["frames"].toObject().contains("TCMP"));

    // Every file must come back byte for byte as it was after the fixtures were written.
    const UndoReport undone = UndoLastRun::undo();
    QVERIFY2(undone.ok(), qPrintable(undone.error));
    for (auto file = original.cbegin(); file != original.cend(); ++file)
        QVERIFY2(ApplyTestFiles::contentOf(file.key()) == file.value(), qPrintable(file.key()));
}

QTEST_MAIN(TestWizardCompleteTags)
#include "test_wizard_complete_tags.moc"
