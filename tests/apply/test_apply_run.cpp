/*
 * Drives ApplyRun on real MP3 files in a fresh temporary folder and checks what lands on disk,
 * where the FileTable rows point afterwards, and what the recording view was told. Each slot fills
 * m_table through addSong, may put a row's album-art picture into m_temp, adjusts the
 * WizardOptions from options(), runs ApplyChanges through run(), and then compares files, tags,
 * actions, errors, notes, progress ranges and links. init() runs before every slot, so each slot
 * starts with an empty table, a new folder and a blank view. The cases cover each option, failing
 * rows, name collisions, second runs, stopping, cancelled moves, other file systems, refusing
 * destinations, runs without a journal and embedded pictures.
 */
#include "apply/ApplyRun.h"
#include "filetable/PathFunctions.h"
#include "filetable/write/FileIdentity.h"
#include "naming/NameFitting.h"

#include "ApplyTestFiles.h"
#include "RecordingApplyView.h"
#include "naming/MoveTestFiles.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using namespace ApplyTestFiles;

// The apply run on real files: what each option does, failing rows, name
// collisions, second runs, stopping, and moves to another file system.
class TestApplyRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void embedsTheAlbumArt_data();
    void embedsTheAlbumArt();
    void placesFilesByOptions_data();
    void placesFilesByOptions();
    void failingRowIsReportedAndRunGoesOn_data();
    void failingRowIsReportedAndRunGoesOn();
    void uncheckedRowsTouchNothing();
    void emptyListStillFinishes();
    void sameNameNeverReplacesAFile();
    void albumArtReplacesOnlyItsOwnPicture();
    void secondRunRepeatsNothing();
    void stopEndsRunBetweenFiles();
    void cancelledBatchLeavesFilesWhole();
    void letterCaseAloneIsRenamed();
    void vanishedFileIsReportedOnce();
    void emptyTrackMeansNoTrackNumber();
    void tagFailingAtCommitKeepsFileInPlace();
    void overlongNameIsShortened();
    void movesAcrossFileSystems();
    void refusingDestinationKeepsFile_data();
    void refusingDestinationKeepsFile();
    void runWithoutJournalWritesThroughCopies_data();
    void runWithoutJournalWritesThroughCopies();

private:
    WizardOptions options() const;
    ApplyRun::Result run(const QList<ApplyRun::Item> &items, const WizardOptions &options);
    static QList<ApplyRun::Item> allTicked(const FileTable &table);
    // Maps a path relative to this slot's temporary folder to an absolute one; every expected path
    // below is built through it.
    QString at(const QString &relative) const { return m_dir->filePath(relative); }

    // Held through a pointer so that init() can replace it with a new folder for each slot.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The temp folder handed to ApplyRun; addAlbumArt puts a row's picture there, and
    // AlbumArtFiles::pathFor finds it again.
    QString m_temp;
    FileTable m_table;
    // Records what ApplyRun reports, and can be set to stop or cancel at a given point; init()
    // replaces it with a fresh one.
    RecordingApplyView m_view;
};

void TestApplyRun::init()
{
    // A new folder per slot keeps one test's files away from the next, and the temp folder must
    // exist before a run.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_temp = at("temp/");
    QDir().mkpath(m_temp);
    m_table.clear();
    m_view = RecordingApplyView();
}

WizardOptions TestApplyRun::options() const
{
    // The baseline for every test: both ID3 versions, and a folder template under music/ sorted by
    // artist and album; all other options keep their WizardOptions defaults.
    WizardOptions options;
    options.writeId3v1 = true;
    options.writeId3v2 = true;
    options.pathTemplate = at("music/%artist%/%album%/");
    return options;
}

ApplyRun::Result TestApplyRun::run(const QList<ApplyRun::Item> &items, const WizardOptions &options)
{
    // A new ApplyRun is built for each call, so a second call within one test starts from the
    // table as the first call left it.
    return ApplyRun(m_table, m_temp, options, m_view).ApplyChanges(items);
}

QList<ApplyRun::Item> TestApplyRun::allTicked(const FileTable &table)
{
    QList<ApplyRun::Item> items;
    // lastFile() is taken as an inclusive bound, giving one ticked item per row; an empty table
    // gives no items.
    for (int k = 0; k <= table.lastFile(); ++k)
        items.append({true, k});
    return items;
}

void TestApplyRun::placesFilesByOptions_data()
{
    QTest::addColumn<bool>("newPath");
    QTest::addColumn<bool>("newFile");
    QTest::addColumn<bool>("albumArt");
    QTest::addColumn<bool>("pictureFound");
    QTest::addColumn<QString>("song");
    QTest::addColumn<QString>("picture");

    // Each row says whether the folder, the file name and the album-art picture change and whether
    // the row has a picture, then where the song and the picture must end up; with everything on,
    // track 3 and title Ti give music/Art/Alb/03 Ti.mp3.
    QTest::newRow("path and name") << true << true << true << true << "music/Art/Alb/03 Ti.mp3" << "music/Art/Alb/Folder.jpg";
    QTest::newRow("path only") << true << false << true << true << "music/Art/Alb/song.mp3" << "music/Art/Alb/Folder.jpg";
    QTest::newRow("name only") << false << true << true << true << "in/03 Ti.mp3" << "in/Folder.jpg";
    // With neither the folder nor the name changing, the tag is written in place and the picture
    // still goes beside the song in in/.
    QTest::newRow("neither: tag in place") << false << false << true << true << "in/song.mp3" << "in/Folder.jpg";
    QTest::newRow("no album art") << true << true << false << true << "music/Art/Alb/03 Ti.mp3" << "";
    QTest::newRow("no picture found") << true << true << true << false << "music/Art/Alb/03 Ti.mp3" << "";
}

void TestApplyRun::placesFilesByOptions()
{
    QFETCH(bool, newPath);
    QFETCH(bool, newFile);
    QFETCH(bool, albumArt);
    QFETCH(bool, pictureFound);
    QFETCH(QString, song);
    QFETCH(QString, picture);

    const TagFields newTag = tags("Art", "Alb", "Ti", "3");
    const int row = addSong(m_table, at("in/song.mp3"), newTag);
    // The picture's bytes are kept for comparison with the Folder.jpg the run writes.
    const QByteArray art = pictureFound ? addAlbumArt(m_temp, row) : QByteArray();
    WizardOptions chosen = options();
    chosen.newPath = newPath;
    chosen.newFile = newFile;
    chosen.albumArt = albumArt;

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    QCOMPARE(result.rowsFailed, 0);
    QVERIFY(m_view.errors.isEmpty());
    QCOMPARE(TagFile::read(at(song)), std::optional<TagFields>(newTag));
    QCOMPARE(m_table.row(row).path, at(song));
    // The old path survives only when it equals the target; in every other row the file is moved
    // away.
    QCOMPARE(QFile::exists(at("in/song.mp3")), song == "in/song.mp3");
    // When no picture is placed, a picture that was found stays in the temp folder, and neither
    // Folder.jpg nor an album-art action appears.
    if (picture.isEmpty()) {
        QCOMPARE(QFile::exists(AlbumArtFiles::pathFor(m_temp, row)), pictureFound);
        QVERIFY(!QFile::exists(FolderOf(at(song)) + "Folder.jpg"));
        QVERIFY(!m_view.actions.join('|').contains("Made album art in "));
    } else {
        QCOMPARE(contentOf(at(picture)), art);
        QVERIFY(m_view.actions.contains("Made album art in " + FolderOf(at(picture))));
    }
    QVERIFY(m_view.actions.contains(QStringLiteral("Writing ID3 tag for \"%1\"").arg(FileNameOf(song))));
    // The last two actions are the move step and then an empty action.
    QCOMPARE(m_view.actions.mid(m_view.actions.size() - 2), (QStringList{"Moving files...", ""}));
    // A link is offered only when files go to a new folder, and it is the template's part before
    // its first placeholder.
    QCOMPARE(m_view.links, newPath ? QStringList{at("music/")} : QStringList{});
    // The first range counts the items given, here one; the second is {0, 1} in each test that
    // checks it.
    QCOMPARE(m_view.progressRanges, (QList<QPair<int, int>>{{0, 1}, {0, 1}}));
    // No progress display is left showing at the end.
    QVERIFY(!m_view.progressShown);
}

void TestApplyRun::failingRowIsReportedAndRunGoesOn_data()
{
    QTest::addColumn<QString>("pathTemplate");
    QTest::addColumn<QString>("fileTemplate");
    QTest::addColumn<QString>("artTemplate");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("placedAt");
    QTest::addColumn<bool>("tagWritten");
    QTest::addColumn<QString>("picture");

    // Each row breaks one step for the only file and gives the expected message, the place the
    // file must end at, whether its title became Ti, and the picture's place, where empty means it
    // stays in the temp folder.
    const QString music = "music/%artist%/%album%/";
    // Moved, the file would carry a name its tag contradicts.
    QTest::newRow("track not a number: not moved, old tag, no art")
        << music << "%track% %title%.mp3" << "Folder.jpg" << "x"
        << "could not write the tag: the track \"x\" is not a number; the file was neither moved nor renamed"
        << "in/song.mp3" << false << "";
    // No folder means the song stays where it is; its tag is still written, and its picture is not
    // placed.
    QTest::newRow("empty folder template: not moved, no art")
        << "" << "%track% %title%.mp3" << "Folder.jpg" << "3"
        << "no new folder: the folder template gives no folder name" << "in/song.mp3" << true << "";
    // With a folder but no usable name, the picture still reaches the new folder while the song
    // stays in in/.
    QTest::newRow("empty name: current name shown, not moved")
        << music << "" << "Folder.jpg" << "3" << "no new name: the name template gives no file name"
        << "in/song.mp3" << true << "music/Art/Alb/Folder.jpg";
    // A name made only of forbidden characters fails the same way as an empty one.
    QTest::newRow("forbidden characters only")
        << music << "???" << "Folder.jpg" << "3" << "no new name: the name template gives no file name"
        << "in/song.mp3" << true << "music/Art/Alb/Folder.jpg";
    // A picture without a name fails the row, yet the song is still tagged and moved.
    QTest::newRow("empty album-art name: file still moved")
        << music << "%track% %title%.mp3" << "" << "3"
        << "no album-art name: the name template gives no file name" << "music/Art/Alb/03 Ti.mp3" << true << "";
}

void TestApplyRun::failingRowIsReportedAndRunGoesOn()
{
    QFETCH(QString, pathTemplate);
    QFETCH(QString, fileTemplate);
    QFETCH(QString, artTemplate);
    QFETCH(QString, track);
    QFETCH(QString, reason);
    QFETCH(QString, placedAt);
    QFETCH(bool, tagWritten);
    QFETCH(QString, picture);

    // The track comes from the data row, so x breaks both the tag and the file name that uses
    // %track%.
    const TagFields newTag = tags("Art", "Alb", "Ti", track);
    const int failing = addSong(m_table, at("in/song.mp3"), newTag);
    addAlbumArt(m_temp, failing);
    WizardOptions chosen = options();
    // An empty template is left empty so the row fails for lack of a folder; any other template is
    // made absolute under the slot's folder.
    if (!pathTemplate.isEmpty())
        pathTemplate = at(pathTemplate);
    chosen.pathTemplate = pathTemplate;
    chosen.fileTemplate = fileTemplate;
    // albumFile is the name template for the row's picture.
    chosen.albumFile = artTemplate;

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    // The file's current path (before any move) and the reason, on one line.
    QCOMPARE(m_view.errors,
             QStringList{"Error performing selected operations on the following file:\n" + at("in/song.mp3")
                         + ": " + reason + "\nContinuing..."});
    // One failing row counts once, whichever step failed, and the table row points to where the
    // file really is.
    QCOMPARE(result.rowsFailed, 1);
    QCOMPARE(m_table.row(failing).path, at(placedAt));
    QVERIFY(QFile::exists(at(placedAt)));
    // The file stays readable in every case; where the tag was not written, it keeps its old
    // title, song.
    const std::optional<TagFields> written = TagFile::read(at(placedAt));
    QVERIFY(written);
    QCOMPARE(written->title, tagWritten ? QStringLiteral("Ti") : QStringLiteral("song"));
    if (picture.isEmpty())
        QVERIFY(QFile::exists(AlbumArtFiles::pathFor(m_temp, failing)));
    else
        QVERIFY(QFile::exists(at(picture)));
}

void TestApplyRun::uncheckedRowsTouchNothing()
{
    const int first = addSong(m_table, at("in/a.mp3"), tags("A", "B", "C"));
    addSong(m_table, at("in/b.mp3"), tags("D", "E", "F"));
    addAlbumArt(m_temp, first);
    const QByteArray before = contentOf(at("in/a.mp3"));

    // Both items are unticked, so no row may be handled, although the run still goes through both
    // items.
    const ApplyRun::Result result = run({{false, 0}, {false, 1}}, options());

    QCOMPARE(result.rowsHandled, 0);
    QCOMPARE(contentOf(at("in/a.mp3")), before);
    QVERIFY(QFile::exists(at("in/b.mp3")));
    QVERIFY(QFile::exists(AlbumArtFiles::pathFor(m_temp, first)));
    QVERIFY(!QFile::exists(at("music")));
    // The view still sees two steps and a first progress range over both items.
    QCOMPARE(m_view.steps, 2);
    QCOMPARE(m_view.progressRanges, (QList<QPair<int, int>>{{0, 2}, {0, 1}}));
    QVERIFY(m_view.errors.isEmpty());
    QVERIFY(m_view.moveProgress.isEmpty());
    // The destination link is offered even though nothing moved.
    QCOMPARE(m_view.links, QStringList{at("music/")});
}

void TestApplyRun::emptyListStillFinishes()
{
    // With no items at all, the run still passes through the move step and offers the link.
    const ApplyRun::Result result = run({}, options());
    QCOMPARE(result.rowsHandled, 0);
    QCOMPARE(m_view.actions, (QStringList{"Moving files...", ""}));
    QCOMPARE(m_view.progressRanges, (QList<QPair<int, int>>{{0, 0}, {0, 1}}));
    QCOMPARE(m_view.links, QStringList{at("music/")});
}

// Incomplete tags give two files one name; neither they nor a file that was
// there before may be lost.
void TestApplyRun::sameNameNeverReplacesAFile()
{
    const TagFields same = tags("Art", "Alb", "Ti", "3");
    addSong(m_table, at("in/one.mp3"), same);
    addSong(m_table, at("in/two.mp3"), same);
    // A file already holding the name both songs would get; it must come through untouched.
    QDir().mkpath(at("music/Art/Alb"));
    QFile existing(at("music/Art/Alb/03 Ti.mp3"));
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("the user's own file") > 0);
    existing.close();

    const ApplyRun::Result result = run(allTicked(m_table), options());

    QCOMPARE(result.filesMoved, 2);
    QCOMPARE(contentOf(at("music/Art/Alb/03 Ti.mp3")), QByteArray("the user's own file"));
    // A taken name gets a counter: the user's file keeps the plain name, so the two songs become
    // (2) and (3) in row order.
    QCOMPARE(m_table.row(0).path, at("music/Art/Alb/03 Ti (2).mp3"));
    QCOMPARE(m_table.row(1).path, at("music/Art/Alb/03 Ti (3).mp3"));
    QCOMPARE(TagFile::read(m_table.row(0).path), std::optional<TagFields>(same));
    QCOMPARE(TagFile::read(m_table.row(1).path), std::optional<TagFields>(same));
}

void TestApplyRun::albumArtReplacesOnlyItsOwnPicture()
{
    // Two rows of one album with different pictures, and a third row whose album folder already
    // holds the user's Folder.jpg.
    const int first = addSong(m_table, at("in/one.mp3"), tags("Art", "Alb", "One", "1"));
    const int second = addSong(m_table, at("in/two.mp3"), tags("Art", "Alb", "Two", "2"));
    const int other = addSong(m_table, at("in/three.mp3"), tags("Art", "Mine", "Three", "3"));
    const QByteArray firstArt = addAlbumArt(m_temp, first, 0xff0000ff);
    const QByteArray secondArt = addAlbumArt(m_temp, second, 0xff00ff00);
    addAlbumArt(m_temp, other);
    QDir().mkpath(at("music/Art/Mine"));
    QFile mine(at("music/Art/Mine/Folder.jpg"));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the user's picture") > 0);
    mine.close();

    run(allTicked(m_table), options());

    // Pictures of one album share one name: the later one wins, and the
    // earlier one stays for a later run.
    QCOMPARE(contentOf(at("music/Art/Alb/Folder.jpg")), secondArt);
    QCOMPARE(contentOf(AlbumArtFiles::pathFor(m_temp, first)), firstArt);
    // A picture the user had stays, told as a note, not an error; its song
    // still moves.
    QCOMPARE(contentOf(at("music/Art/Mine/Folder.jpg")), QByteArray("the user's picture"));
    QCOMPARE(m_view.errors, QStringList());
    QCOMPARE(m_view.notes, QStringList{"Note: your own Folder.jpg was kept in " + at("music/Art/Mine/")});
    QVERIFY(QFile::exists(at("music/Art/Mine/03 Three.mp3")));
}

void TestApplyRun::secondRunRepeatsNothing()
{
    const int row = addSong(m_table, at("in/song.mp3"), tags("Art", "Alb", "Ti", "3"));
    addAlbumArt(m_temp, row);
    // The first run tags and places the file and its picture.
    run(allTicked(m_table), options());
    const QString placed = at("music/Art/Alb/03 Ti.mp3");
    QCOMPARE(m_table.row(row).path, placed);

    m_view = RecordingApplyView();
    // The second run over the same table finds the row already at its target, so nothing moves and
    // nothing fails.
    const ApplyRun::Result again = run(allTicked(m_table), options());

    QCOMPARE(again.filesMoved, 0);
    QVERIFY(again.failedMoves.isEmpty());
    QVERIFY(m_view.errors.isEmpty());
    QVERIFY(m_view.moveProgress.isEmpty());
    QCOMPARE(m_table.row(row).path, placed);
    // No duplicate song and no second picture appears.
    QCOMPARE(MoveTestFiles::entriesUnder(at("music")),
             (QStringList{"Art", "Art/Alb", "Art/Alb/03 Ti.mp3", "Art/Alb/Folder.jpg"}));
    QVERIFY(!QFile::exists(at("in/song.mp3")));
}

void TestApplyRun::stopEndsRunBetweenFiles()
{
    // The four files' contents are kept to prove later that the rows after the stop are untouched.
    QList<QByteArray> before;
    for (int i = 0; i < 4; ++i) {
        addSong(m_table, at(QStringLiteral("in/%1.mp3").arg(i)), tags("Art", "Alb", QStringLiteral("T%1").arg(i)));
        before.append(contentOf(at(QStringLiteral("in/%1.mp3").arg(i))));
    }
    // Rows 0 and 1 share one album picture; row 1 never comes.
    const QByteArray firstArt = addAlbumArt(m_temp, 0);
    addAlbumArt(m_temp, 1);
    m_view.stopAfterSteps = 2; // the window closes while row 1 is shown

    const ApplyRun::Result result = run(allTicked(m_table), options());

    // The run reports the stop and counts only row 0, so the shared Folder.jpg is row 0's picture.
    QVERIFY(result.stopped);
    QCOMPARE(result.rowsHandled, 1);
    QCOMPARE(contentOf(at("music/Art/Alb/Folder.jpg")), firstArt);
    // The file handled before the stop is finished: tag and place.
    QCOMPARE(TagFile::read(at("music/Art/Alb/01 T0.mp3"))->title, QStringLiteral("T0"));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(contentOf(at(QStringLiteral("in/%1.mp3").arg(i))), before.at(i));
    // A stopped run shows no failure list, no link and no progress.
    QVERIFY(m_view.failureMessages.isEmpty());
    QVERIFY(m_view.links.isEmpty());
    QVERIFY(!m_view.progressShown);
}

void TestApplyRun::cancelledBatchLeavesFilesWhole()
{
    for (int i = 0; i < 3; ++i)
        addSong(m_table, at(QStringLiteral("in/%1.mp3").arg(i)), tags("Art", "Alb", QStringLiteral("T%1").arg(i)));
    // Cancelling the moves at 1 lets one file move, and the other two end up as failed moves
    // reported in one failure message.
    m_view.cancelMovesAt = 1;

    const ApplyRun::Result result = run(allTicked(m_table), options());

    QCOMPARE(result.filesMoved, 1);
    QCOMPARE(result.failedMoves.size(), 2);
    QCOMPARE(m_view.failureMessages.size(), 1);
    // Row 1 still points at its old place, since its file did not move.
    QCOMPARE(m_table.row(1).path, at("in/1.mp3"));
    // Not moved, but the new tag is in.
    QCOMPARE(TagFile::read(at("in/2.mp3"))->title, QStringLiteral("T2"));
}

void TestApplyRun::letterCaseAloneIsRenamed()
{
    // Only the title's letter case differs from the current name ti.mp3, and the run must still
    // rename, leaving exactly one entry.
    addSong(m_table, at("in/ti.mp3"), tags("Art", "Alb", "Ti"));
    WizardOptions chosen = options();
    chosen.newPath = false;
    chosen.fileTemplate = "%title%.mp3";

    run(allTicked(m_table), chosen);

    QCOMPARE(MoveTestFiles::entriesUnder(at("in")), QStringList{"Ti.mp3"});
    QCOMPARE(m_table.row(0).path, at("in/Ti.mp3"));
}

void TestApplyRun::vanishedFileIsReportedOnce()
{
    addSong(m_table, at("in/gone.mp3"), tags("Art", "Alb", "Gone"));
    addSong(m_table, at("in/here.mp3"), tags("Art", "Alb", "Here", "2"));
    // The first file is removed after being added, so writing its tag fails.
    QVERIFY(QFile::remove(at("in/gone.mp3")));

    const ApplyRun::Result result = run(allTicked(m_table), options());

    // Its tag failed, so no move is tried and no second message comes.
    QCOMPARE(m_view.errors.size(), 1);
    QVERIFY(m_view.errors.first().contains(at("in/gone.mp3") + ": could not write the tag: "));
    // That error carries the clause saying the file was not moved, so no separate move failure is
    // shown.
    QVERIFY(m_view.errors.first().contains(ApplyRun::NotMovedClause));
    QVERIFY(m_view.failureMessages.isEmpty());
    // The other song still moves.
    QCOMPARE(result.filesMoved, 1);
    QVERIFY(!QFile::exists(at("music/Art/Alb/01 Gone.mp3")));
}

// A lookup that found no track number: the tag is written without one and
// the file named without it.
void TestApplyRun::emptyTrackMeansNoTrackNumber()
{
    const TagFields newTag = tags("Art", "Alb", "Ti", "");
    addSong(m_table, at("in/song.mp3"), newTag);
    WizardOptions chosen = options();
    chosen.fileTemplate = "%artist% - %title%.mp3";

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    QCOMPARE(m_view.errors, QStringList());
    QCOMPARE(result.rowsFailed, 0);
    const QString placed = at("music/Art/Alb/Art - Ti.mp3");
    QCOMPARE(m_table.row(0).path, placed);
    QCOMPARE(TagFile::read(placed), std::optional<TagFields>(newTag));
    // Reads the raw frames with TagLib: ID3v2 has no TRCK frame, and the ID3v1 track is 0, which
    // ID3v1 uses for no track.
    TagLib::MPEG::File file(QFile::encodeName(placed).constData(), false);
    QVERIFY(file.ID3v2Tag()->frameList("TRCK").isEmpty());
    QCOMPARE(file.ID3v1Tag()->track(), 0u);
}

// Another program writes the first file after its tag was worked out and
// before the batch is committed: its tag fails then, and it stays where it
// is, which is told even though the row's picture had failed already; the
// second file is written and moved.
void TestApplyRun::tagFailingAtCommitKeepsFileInPlace()
{
    const int first = addSong(m_table, at("in/one.mp3"), tags("Art", "Alb", "One", "1"));
    addSong(m_table, at("in/two.mp3"), tags("Art", "Alb", "Two", "2"));
    addAlbumArt(m_temp, first);
    WizardOptions chosen = options();
    chosen.albumFile = QString(); // the picture gets no name: the row fails at once for it
    const QByteArray before = contentOf(at("in/one.mp3"));
    // While the second file's tag is being written, a byte is appended to the first file, after
    // its tag was worked out and before the batch is committed.
    m_view.onAction = [this](const QString &action) {
        if (action != "Writing ID3 tag for \"02 Two.mp3\"")
            return;
        QFile other(at("in/one.mp3"));
        QVERIFY(other.open(QIODevice::ReadWrite | QIODevice::Append));
        QVERIFY(other.write("x") == 1);
    };

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    QCOMPARE(result.rowsFailed, 1);
    // The first file gets two errors: first the missing picture name, then the failed tag with the
    // clause that the file was not moved.
    QCOMPARE(m_view.errors.size(), 2);
    QVERIFY2(m_view.errors.first().contains(at("in/one.mp3") + ": no album-art name: "), qPrintable(m_view.errors.first()));
    QVERIFY2(m_view.errors.last().contains(at("in/one.mp3") + ": could not write the tag: ")
                 && m_view.errors.last().contains(ApplyRun::NotMovedClause),
             qPrintable(m_view.errors.last()));
    QCOMPARE(m_table.row(0).path, at("in/one.mp3"));
    // The appended byte is the only change in the first file, so the run wrote nothing into it.
    QCOMPARE(contentOf(at("in/one.mp3")), before + "x");
    QVERIFY(!QFile::exists(at("music/Art/Alb/01 One.mp3")));
    QCOMPARE(m_table.row(1).path, at("music/Art/Alb/02 Two.mp3"));
    QCOMPARE(TagFile::read(m_table.row(1).path)->title, QStringLiteral("Two"));
}

void TestApplyRun::overlongNameIsShortened()
{
    // 300 letters that each take two bytes in UTF-8 give a 600-byte title, and the name must be
    // cut to fit NameByteLimit.
    const QString title = QString(300, u'é');
    addSong(m_table, at("in/long.mp3"), tags("Art", "Alb", title));

    run(allTicked(m_table), options());

    const QString placed = m_table.row(0).path;
    // The shortened name keeps its folder, its track prefix and its .mp3 ending.
    QVERIFY2(placed.startsWith(at("music/Art/Alb/01 ")), qPrintable(placed));
    QVERIFY(placed.endsWith(".mp3"));
    QVERIFY(Utf8Length(FileNameOf(placed)) <= NameByteLimit);
    QVERIFY(TagFile::read(placed));
    QVERIFY(m_view.errors.isEmpty());
}

void TestApplyRun::movesAcrossFileSystems()
{
    // A folder on another file system; when there is none, the test is skipped rather than failed.
    const auto other = MoveTestFiles::folderOnOtherFileSystem(m_dir->path());
    if (!other)
        QSKIP("no second file system (/dev/shm) on this machine");
    const TagFields newTag = tags("Art", "Alb", "Ti", "3");
    const int row = addSong(m_table, at("in/song.mp3"), newTag);
    const QByteArray art = addAlbumArt(m_temp, row);
    WizardOptions chosen = options();
    chosen.pathTemplate = other->path() + "/%artist%/%album%/";

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    // After the move across file systems, the song and its picture exist only at the new place,
    // with nothing else beside them.
    const QString placed = other->path() + "/Art/Alb/03 Ti.mp3";
    QCOMPARE(result.filesMoved, 1);
    QCOMPARE(m_table.row(row).path, placed);
    QCOMPARE(TagFile::read(placed), std::optional<TagFields>(newTag));
    QCOMPARE(contentOf(other->path() + "/Art/Alb/Folder.jpg"), art);
    QVERIFY(!QFile::exists(at("in/song.mp3")));
    QCOMPARE(MoveTestFiles::entriesUnder(other->path()),
             (QStringList{"Art", "Art/Alb", "Art/Alb/03 Ti.mp3", "Art/Alb/Folder.jpg"}));
}

void TestApplyRun::refusingDestinationKeepsFile_data()
{
    // A destination that refuses the song: either mounted read-only, or too small to hold it.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("mountOptions");
    QTest::newRow("read-only") << true << "size=1m";
    QTest::newRow("full") << false << "size=64k";
}

void TestApplyRun::refusingDestinationKeepsFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, mountOptions);
    const QString mountPoint = at("destination");
    QDir().mkpath(mountPoint);
    MoveTestFiles::ScratchMount mount(mountPoint, mountOptions.toLatin1().constData());
    // Mounting can fail here, and so can turning the mount read-only; either way the test is
    // skipped.
    if (!mount.isMounted() || (readOnly && !mount.makeReadOnly()))
        QSKIP("cannot mount a small file system here");
    // 300 frames make a song larger than the small file system.
    const QString song = at("in/song.mp3");
    QDir().mkpath(at("in"));
    QVERIFY(Mp3Fixture::writeTagged(song, tags("Old", "Old", "Old"), Mp3Fixture::V1AndV2, 4, 300));
    // The song is added with its own tag as the old one, and the new tag is set on row 0.
    m_table.appendFile(song, *TagFile::read(song));
    m_table.setNewTag(0, tags("Art", "Alb", "Ti", "3"));
    WizardOptions chosen = options();
    chosen.pathTemplate = mountPoint + "/%artist%/";

    const ApplyRun::Result result = run(allTicked(m_table), chosen);

    // The move fails with one failure message that carries a reason, while the tag, written before
    // the move, is in.
    QCOMPARE(result.filesMoved, 0);
    QCOMPARE(m_view.failureMessages.size(), 1);
    QVERIFY(!m_view.failureMessages.first().first().reason.isEmpty());
    QCOMPARE(m_table.row(0).path, song);
    QCOMPARE(TagFile::read(song)->title, QStringLiteral("Ti"));
    // The song is larger than its audio alone and still holds all of it, so the failed copy
    // damaged nothing.
    QVERIFY(Mp3Fixture::audioFrames(300).size() < contentOf(song).size());
    QVERIFY(contentOf(song).contains(Mp3Fixture::audioFrames(300)));
    // No partial copy is left on the destination.
    QCOMPARE(MoveTestFiles::entriesUnder(mountPoint), QStringList{});
}

void TestApplyRun::runWithoutJournalWritesThroughCopies_data()
{
    QTest::addColumn<QString>("state");
    // Three ways to keep the journal from being written: a plain file where the state folder
    // should be, or a small mount inside it that is read-only or filled up.
    QTest::newRow("state folder cannot be made") << "a file in the way";
    QTest::newRow("state folder read-only") << "read-only";
    QTest::newRow("state folder full") << "full";
}

// When no journal can be written, no tag is written in place: each goes
// through a new file, which is safe on its own, and the run says it cannot
// be undone.
void TestApplyRun::runWithoutJournalWritesThroughCopies()
{
    QFETCH(QString, state);
    const QString stateFolder = at("state");
    std::unique_ptr<MoveTestFiles::ScratchMount> mount;
    if (state == u"a file in the way") {
        QFile blocker(stateFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("x") == 1);
    } else {
        QDir().mkpath(stateFolder + "/vodovev");
        // The small file system is mounted at vodovev inside the state folder.
        mount = std::make_unique<MoveTestFiles::ScratchMount>(stateFolder + "/vodovev", "size=64k,mode=700");
        if (!mount->isMounted())
            QSKIP("mounting a small file system needs root");
        if (state == u"read-only") {
            QVERIFY(mount->makeReadOnly());
        } else {
            QFile filler(stateFolder + "/vodovev/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            // Writes 4096-byte blocks until a write or a flush falls short, which leaves the mount
            // full.
            while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
            }
        }
    }
    // XDG_STATE_HOME points at the prepared folder for this run, and the scope guard restores it
    // whenever the slot returns, including after a failed check.
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder));
    const auto resetState = qScopeGuard([&stateBefore] { qputenv("XDG_STATE_HOME", stateBefore); });
    const int row = addSong(m_table, at("in/song.mp3"), tags("Art", "Alb", "Ti", "3"));
    // The identity of the original file, used to tell later whether the tag went into it or into a
    // new file.
    const FileIdentity before = *FileIdentity::ofPath(at("in/song.mp3"));

    const ApplyRun::Result result = run(allTicked(m_table), options());

    QCOMPARE(result.rowsFailed, 0);
    // The run still succeeds, but reports that it cannot be undone.
    QVERIFY(!result.undoable);
    QVERIFY2(result.journalProblem.contains("so this run cannot be undone"), qPrintable(result.journalProblem));
    const QString song = m_table.row(row).path;
    QCOMPARE(TagFile::read(song), std::optional<TagFields>(tags("Art", "Alb", "Ti", "3")));
    QVERIFY(!FileIdentity::ofPath(song)->isSameFileAs(before)); // a new file, not the old one written in place
}

QTEST_MAIN(TestApplyRun)
#include "test_apply_run.moc"

namespace {

// The APIC frames of a file as "type mime bytes-size", and the bytes of the
// front cover.
QStringList picturesIn(const QString &path, QByteArray *frontCover = nullptr)
{
    // Opened without reading audio properties; a file without an ID3v2 tag gives an empty list.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    QStringList frames;
    if (!file.hasID3v2Tag())
        return frames;
    // Each APIC frame adds its type number, MIME type and size; when asked, the front cover's
    // bytes are copied out, and the last front cover found wins.
    for (TagLib::ID3v2::Frame *frame : file.ID3v2Tag()->frameList("APIC")) {
        const auto *apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frame);
        const TagLib::ByteVector bytes = apic->picture();
        frames.append(QString("%1 %2 %3").arg(int(apic->type())).arg(QString::fromStdString(apic->mimeType().to8Bit())).arg(bytes.size()));
        if (frontCover && apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            *frontCover = QByteArray(bytes.data(), int(bytes.size()));
    }
    return frames;
}

void addPicture(const QString &path, TagLib::ID3v2::AttachedPictureFrame::Type type, const QByteArray &bytes)
{
    // Adds one picture frame labelled image/png with the given type, which the tag then owns, and
    // saves as ID3v2.3 without stripping any tag.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(type);
    frame->setMimeType("image/png");
    frame->setPicture(TagLib::ByteVector(bytes.constData(), unsigned(bytes.size())));
    file.ID3v2Tag(true)->addFrame(frame);
    file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v3);
}

} // namespace

void TestApplyRun::embedsTheAlbumArt_data()
{
    // Whether embedding is on, whether ID3v2 is written, and whether a Folder.jpg is placed too;
    // only embedding with ID3v2 changes the pictures.
    QTest::addColumn<bool>("embed");
    QTest::addColumn<bool>("writeV2");
    QTest::addColumn<bool>("folderPicture");
    QTest::newRow("embedded and beside the file") << true << true << true;
    QTest::newRow("embedded only") << true << true << false;
    QTest::newRow("option off") << false << true << true;
    QTest::newRow("ID3v2 not written") << true << false << true;
}

// The row's own picture becomes the front cover of its file, replacing an
// earlier front cover and keeping other pictures and the new tag; a row
// without a picture gets none.
void TestApplyRun::embedsTheAlbumArt()
{
    QFETCH(bool, embed);
    QFETCH(bool, writeV2);
    QFETCH(bool, folderPicture);
    const int withArt = addSong(m_table, at("in/one.mp3"), tags("Art", "Alb", "One", "1"));
    addSong(m_table, at("in/two.mp3"), tags("Art", "Alb2", "Two", "2"));
    // The first song starts with a 300-byte front cover and a 200-byte back cover.
    addPicture(at("in/one.mp3"), TagLib::ID3v2::AttachedPictureFrame::FrontCover, QByteArray(300, 'f'));
    addPicture(at("in/one.mp3"), TagLib::ID3v2::AttachedPictureFrame::BackCover, QByteArray(200, 'b'));
    const QStringList before = picturesIn(at("in/one.mp3"));
    const QByteArray art = addAlbumArt(m_temp, withArt);
    WizardOptions chosen = options();
    chosen.embedArt = embed;
    chosen.writeId3v2 = writeV2;
    chosen.albumArt = folderPicture;

    run(allTicked(m_table), chosen);

    QCOMPARE(m_view.errors, QStringList());
    const QString one = at("music/Art/Alb/01 One.mp3");
    QByteArray front;
    const QStringList pictures = picturesIn(one, &front);
    if (embed && writeV2) {
        // The old front cover is gone, the back cover (type 4) is kept, and the row's JPEG follows
        // it as the front cover (type 3).
        QCOMPARE(pictures, (QStringList{"4 image/png 200", QString("3 image/jpeg %1").arg(art.size())}));
        QCOMPARE(front, art);
        QCOMPARE(TagFile::read(one)->title, QString("One"));
    } else {
        // In every other case the pictures are exactly as before.
        QCOMPARE(pictures, before);
    }
    QCOMPARE(QFile::exists(at("music/Art/Alb/Folder.jpg")), folderPicture);
    // The second row had no picture, and its file gets none.
    QCOMPARE(picturesIn(at("music/Art/Alb2/02 Two.mp3")), QStringList());
    QCOMPARE(MoveTestFiles::entriesUnder(at("in")), QStringList()); // no copy left behind
}
