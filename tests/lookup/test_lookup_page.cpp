// Pages 2 and 3 on the real window: the catalogue in the list, up and down,
// the lookup of one file with its try order, script errors, marks, kept and
// forced values, the "Use Current" ticks, album art, refinement, the play
// picture, and stopping a running script.

#include "LookupWindowFixture.h"
#include "ui/MoreFieldsList.h"

#include "ui/StatusBox.h"
#include "ui/pages/ScriptsPage.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

namespace {

// A control result that fills all six fields. notFound returns only a False flag.
const QString foundAll = QStringLiteral("Array(True, \"Ar\", \"Al\", \"Ti\", \"7\", \"Rock\", \"1999\")");
const QString notFound = QStringLiteral("Array(False)");

} // namespace

// Drives the real lookup pages through LookupWindowFixture. Each test builds its own fixture, so
// windows, scripts, settings and server do not carry over between tests.
class LookupPageTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueListAndReorder();
    void scriptsTurnedOff();
    void tryOrderFromTheSelectedScript();
    void scriptErrorBoxAndReport();
    void notFoundMark();
    void keptValuesAgainstForcedResult();
    void useCurrentTick();
    void extraFieldsFromTheScript();
    void shortResultLeavesFieldsAlone();
    void editingAStoresIntoTheFile();
    void albumArt();
    void picturesFollowTheirFiles();
    void refinement_data();
    void refinement();
    void controlsLockedWhileALookupRuns();
    void stopEndsTheLookupOnly_data();
    void stopEndsTheLookupOnly();
    void timeLimitTriesTheNextScript();
    void closingStopsARunningScript_data();
    void closingStopsARunningScript();
    void playPicture();
    void scriptMessageBoxes();
};

void LookupPageTest::catalogueListAndReorder()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.writeScript("One", "' one");
    f.writeScript("Two", "' two");
    f.writeScript("Three", "' three");
    f.goTo(2);
    // The list starts in name order: One, Three, Two.
    QListWidget *list = f.window->scriptsPage->lvWebSites;
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("One"));

    // Up on the first row and with nothing selected move nothing.
    list->clearSelection();
    // With nothing selected, Down does nothing. Up on the first row does nothing either.
    f.window->scriptsPage->cmdDown->click();
    list->setCurrentRow(0);
    f.window->scriptsPage->cmdUp->click();
    QCOMPARE(list->item(0)->text(), QString("One"));

    // Down on "One" swaps it with "Three", and the selection follows the moved row. scriptSource
    // counts from 1, so position 2 now holds One's source.
    f.window->scriptsPage->cmdDown->click();
    QCOMPARE(list->item(1)->text(), QString("One"));
    QVERIFY(list->item(1)->isSelected());
    QCOMPARE(f.actions->scriptsPage().scriptSource(2), QString("' one"));
    // Down on the last row ("Two") leaves it where it is.
    list->setCurrentRow(2);
    f.window->scriptsPage->cmdDown->click();
    QCOMPARE(list->item(2)->text(), QString("Two"));

    // Page 3 lists the scripts in the order of page 2.
    f.click(NavigationBar::Next);
    QCOMPARE(f.page().cboScript->itemText(0), QString("Three"));
    QCOMPARE(f.page().cboScript->itemText(1), QString("One"));
    // Page 3 lists the scripts in page 2's order and starts on the first.
    QCOMPARE(f.page().cboScript->currentIndex(), 0);

    // Positions are stored at close and come back whole at the next start,
    // though no script has an icon.
    f.window->close();
    // Positions are stored as text when the window closes. "Three" is stored as "1", and the
    // restart rebuilds the same order.
    QCOMPARE(f.settings.scriptPosition("Three"), QString("1"));
    f.restartWindow();
    f.addFile("a.mp3");
    f.goTo(2);
    QCOMPARE(f.window->scriptsPage->lvWebSites->count(), 3);
    QCOMPARE(f.actions->scriptsPage().scriptName(1), QString("Three"));
    QCOMPARE(f.actions->scriptsPage().scriptName(2), QString("One"));
    QCOMPARE(f.actions->scriptsPage().scriptName(3), QString("Two"));
}

// A script turned off on page 2 is neither listed nor run on page 3, and
// stays off at the next start.
void LookupPageTest::scriptsTurnedOff()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.writeLoggingScript("S1", notFound);
    f.writeLoggingScript("S2", notFound);
    f.writeLoggingScript("S3", foundAll);
    f.goTo(2);
    QListWidget *list = f.window->scriptsPage->lvWebSites;
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    const QRect box = list->visualItemRect(list->item(1));
    // The click is 8 pixels in from the row's left edge, where the check box sits, so it turns off
    // the second row, S2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(8, box.height() / 2));
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);

    f.click(NavigationBar::Next);
    QCOMPARE(f.page().cboScript->count(), 2);
    QCOMPARE(f.page().cboScript->itemText(1), QString("S3"));
    // A logging script writes its name and the artist|album|title it received. The empty tag gives
    // "(||)". S1 finds nothing, S2 is skipped and S3 finds.
    QCOMPARE(f.statusLines(), (QStringList{"S1(||)", "S3(||)"}));
    f.clearStatus();
    // Picking S3 starts the lookup there, and it finds at once, so it is the only line.
    f.pickScript(1);
    QCOMPARE(f.statusLines(), QStringList{"S3(||)"});

    f.window->close();
    f.restartWindow();
    f.addFile("a.mp3");
    f.goTo(2);
    // rowsTurnedOn counts from 1. S2 stays off after the restart.
    QCOMPARE(f.actions->scriptsPage().rowsTurnedOn(), (QList<int>{1, 3}));
}

// With four scripts and the third selected, the order is 3, 4, 1, 2, and the
// first success ends the lookup.
void LookupPageTest::tryOrderFromTheSelectedScript()
{
    LookupWindowFixture f;
    f.addFile("a.mp3", {"A", "B", "T", "", "", ""});
    f.writeLoggingScript("S1", foundAll);
    f.writeLoggingScript("S2", foundAll);
    f.writeLoggingScript("S3", "Array(1 / 0)");
    f.writeLoggingScript("S4", notFound);
    f.goTo(3);
    // On entry to page 3, the lookup starts at the first script. S1 finds, so it is the only
    // script run.
    QCOMPARE(f.statusLines(), QStringList{"S1(A|B|T)"});

    f.clearStatus();
    // Starting at index 2, the order wraps: S3 raises division by zero, which shows one box and
    // adds one report entry. S4 finds nothing, then S1 finds. S2 is never reached.
    f.pickScript(2);
    QCOMPARE(f.statusLines(), (QStringList{"S3(A|B|T)", "S4(A|B|T)", "S1(A|B|T)"}));
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown[0].title, QString("Script Error"));
    // Report entries are counted by their NUL terminators.
    QCOMPARE(f.lookup().ErrorReport().count(QChar(0)), 1);
    QCOMPARE(f.boxes6(), (QStringList{"Ar", "Al", "Ti", "7", "Rock", "1999"}));
    // The combo stays on the script that was picked, not the one that found.
    QCOMPARE(f.page().cboScript->currentIndex(), 2);
}

// The box and the report name the failing script's file, counted among the
// scripts turned on: "B Off" is skipped, so the second box is "C Syntax"'s.
void LookupPageTest::scriptErrorBoxAndReport()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.writeScript("A Broken", "Function GetTagInfo(p, a, b, t)\n  Dim x\n  x = 1 / 0\nEnd Function\n");
    f.writeScript("B Off", "Function GetTagInfo(p, a, b, t)\n  Err.Raise 5\nEnd Function\n");
    f.writeScript("C Syntax", "Function GetTagInfo(p, a, b, t)\n  If Then\nEnd Function\n");
    f.writeLoggingScript("D Fine", notFound);
    f.goTo(2);
    QListWidget *list = f.window->scriptsPage->lvWebSites;
    const QRect box = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(8, box.height() / 2));
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    f.click(NavigationBar::Next);

    const QString path = f.dir.filePath("a.mp3");
    QCOMPARE(f.boxes.shown.size(), 2);
    const QString first = f.boxes.shown[0].text;
    QVERIFY2(first.startsWith("The following script error occurred: 11\r\n\r\n\"Division by zero\"\r\nLine: 3\r\n"
                              "Column: "),
             qPrintable(first));
    QVERIFY2(first.endsWith("\r\nScript: A Broken.als\r\nFile: " + path), qPrintable(first));
    QCOMPARE(f.boxes.shown[1].title, QString("Script Error"));
    QVERIFY2(f.boxes.shown[1].text.endsWith("\r\nLine: 2\r\nColumn: 6\r\nScript: C Syntax.als\r\nFile: " + path),
             qPrintable(f.boxes.shown[1].text));

    // The report keeps both failing tries, the script that found nothing adds none.
    const QStringList entries = f.lookup().ErrorReport().split(QChar(0), Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries[0].startsWith("Error #: 11  Description: Division by zero\r\nLine: 3  Column: "),
             qPrintable(entries[0]));
    QVERIFY2(entries[0].endsWith("\r\nScript: A Broken.als\r\nFile: " + path), qPrintable(entries[0]));
    QVERIFY2(entries[1].endsWith("\r\nScript: C Syntax.als\r\nFile: " + path), qPrintable(entries[1]));
    // The column is read from the box text and must be positive and the same in the report entry.
    const int column = first.section("Column: ", 1).section("\r\n", 0, 0).toInt();
    QVERIFY(column > 0);
    QVERIFY(entries[0].contains(QStringLiteral("Line: 3  Column: %1\r\n").arg(column)));
}

void LookupPageTest::notFoundMark()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    f.setControl(notFound);
    f.writeControlledScript("Only");
    f.goTo(3);
    // A file whose lookup found nothing is listed with a "! " prefix.
    QCOMPARE(f.fileEntries(), (QStringList{"! a.mp3", "b.mp3"}));
    f.pickFile(0);
    QCOMPARE(f.fileEntries(), (QStringList{"! a.mp3", "b.mp3"}));
    // After a miss, all six boxes are empty.
    QCOMPARE(f.boxes6(), QStringList(6, QString()));

    f.setControl(foundAll);
    f.pickFile(0);
    // A later lookup that finds removes the mark.
    QCOMPARE(f.fileEntries(), (QStringList{"a.mp3", "b.mp3"}));

    // Every entry to page 3 starts without marks.
    f.setControl(notFound);
    f.pickFile(1);
    QCOMPARE(f.fileEntries(), (QStringList{"a.mp3", "! b.mp3"}));
    f.goTo(2);
    f.goTo(3);
    // Only the second entry is checked after coming back to page 3.
    QCOMPARE(f.fileEntries()[1], QString("b.mp3"));
}

void LookupPageTest::keptValuesAgainstForcedResult()
{
    LookupWindowFixture f;
    // Counts requests for the cover, to show that a repeated address is fetched only once.
    int pictureRequests = 0;
    f.server.on("/cover.jpg", [&](QTcpSocket *s, const WebTestServer::Request &) {
        ++pictureRequests;
        s->write(WebTestServer::answer(200, "image/jpeg", "JPEG-BYTES"));
        s->disconnectFromHost();
    });
    f.addFile("a.mp3");
    // Auto Refine is off, so each lookup calls the script once.
    f.page().chkAutoRefine->setChecked(false);
    // The control text's "cover=" line gives the address that the script's cover function returns.
    f.setControl("Array(True, \"First\", \"Album\")\ncover=" + f.server.address("/cover.jpg"));
    f.writeControlledScript("Only");
    f.goTo(3);
    QCOMPARE(f.box(1), QString("First"));
    QVERIFY(f.window->fileTable().row(0).changed);
    QCOMPARE(pictureRequests, 1);

    f.setControl("Array(True, \"Second\", \"Other\")\ncover=" + f.server.address("/cover.jpg"));
    // Picking an already changed file again does not overwrite its values. Box, new tag and
    // request count all stay as they were.
    f.pickFile(0);
    QCOMPARE(f.box(1), QString("First"));
    QCOMPARE(f.box(2), QString("Album"));
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("First"));
    QCOMPARE(pictureRequests, 1);

    // Picking a script forces the lookup result onto the file, replacing "First" and "Album".
    f.pickScript(0);
    QCOMPARE(f.box(1), QString("Second"));
    QCOMPARE(f.window->fileTable().row(0).newTag.album, QString("Other"));
    // The same cover address in the same run is answered from memory.
    QCOMPARE(pictureRequests, 1);
    QVERIFY(f.status().contains(f.server.address("/cover.jpg") + " (cached)"));
}

void LookupPageTest::useCurrentTick()
{
    LookupWindowFixture f;
    f.addFile("a.mp3", {"Current Artist", "", "", "", "", ""});
    f.writeLoggingScript("Only", foundAll);
    // chkCurrent and lCurrentTag count from 1, so index 1 is the artist. When ticked before the
    // lookup, the current artist is kept and the other found fields are applied.
    f.page().chkCurrent[1]->setChecked(true);
    f.goTo(3);
    QCOMPARE(f.page().lCurrentTag[1]->text(), QString("Current Artist"));
    QCOMPARE(f.box(1), QString("Current Artist"));
    QCOMPARE(f.box(2), QString("Al"));
    const FileRow &row = f.window->fileTable().row(0);
    QCOMPARE(row.newTag.artist, QString("Current Artist"));
    QCOMPARE(row.newTag.album, QString("Al"));

    // Ticked after the lookup: the current value replaces the found one.
    f.page().chkCurrent[1]->setChecked(false);
    f.pickScript(0);
    QCOMPARE(row.newTag.artist, QString("Ar"));
    // Ticking by a mouse click now replaces the found value at once, with no new lookup.
    QTest::mouseClick(f.page().chkCurrent[1], Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(f.page().chkCurrent[1]->isChecked());
    QCOMPARE(f.box(1), QString("Current Artist"));
    QCOMPARE(row.newTag.artist, QString("Current Artist"));
}

// The dictionary of extra fields goes into the new tag and the "More fields"
// list; CurrentTag reads the file's tag; a ticked field keeps its current
// value; a name that is no field gets a status line.
void LookupPageTest::extraFieldsFromTheScript()
{
    LookupWindowFixture f;
    TagFields current{"Cur", "", "Song", "", "", ""};
    current.extra = {{"albumartist", "Current AA"}, {"musicbrainz_albumid", "id-1"}, {"label", "Old Label"}};
    f.addFile("a.mp3", current);
    f.writeScript("Extra", "Function GetTagInfo(p, a, b, t)\n"
                           "  Set d = CreateObject(\"Scripting.Dictionary\")\n"
                           "  d(\"albumartist\") = \"Found AA\"\n"
                           "  d(\"label\") = \"Found Label\"\n"
                           "  d(\"mood\") = \"calm\"\n"
                           "  d(\"musicbrainz_albumid\") = CurrentTag(\"musicbrainz_albumid\") & \"+\"\n"
                           "  GetTagInfo = Array(True, \"Ar\", \"Al\", \"Ti\", \"1\", \"G\", \"2000\", d)\n"
                           "End Function\n");
    MoreFieldsList *list = f.page().moreFields;
    // Ticking "label" before the lookup keeps the file's current label over the found one.
    list->itemFor("label")->setCheckState(MoreFieldsList::NameColumn, Qt::Checked);
    f.goTo(3);

    const FileRow &row = f.window->fileTable().row(0);
    // The new tag's extras hold the found album artist, the kept label and the id built from
    // CurrentTag plus "+". The unknown "mood" is left out.
    QCOMPARE(row.newTag.extra, (ExtraFieldMap{{"albumartist", "Found AA"}, {"label", "Old Label"},
                                              {"musicbrainz_albumid", "id-1+"}}));
    QVERIFY(f.status().contains("Extra gave a field \"mood\", which is no field of a tag; it was left out."));
    QCOMPARE(list->itemFor("albumartist")->text(MoreFieldsList::CurrentColumn), QStringLiteral("Current AA"));
    QCOMPARE(list->newText("albumartist"), QStringLiteral("Found AA"));
    QCOMPARE(list->newText("label"), QStringLiteral("Old Label"));
    // "isrc" is in the list even though neither the tag nor the script gave it, and its new text
    // is empty.
    QCOMPARE(list->newText("isrc"), QString());

    // An edit in the list is the file's new value.
    list->itemFor("isrc")->setText(MoreFieldsList::NewColumn, "GBAHT1600302");
    // Editing the list's new column writes straight into the file's new tag.
    QCOMPARE(row.newTag.extra.value("isrc"), QStringLiteral("GBAHT1600302"));

    // Ticked after the lookup: the current value replaces the found one.
    list->itemFor("albumartist")->setCheckState(MoreFieldsList::NameColumn, Qt::Checked);
    QCOMPARE(row.newTag.extra.value("albumartist"), QStringLiteral("Current AA"));
    QCOMPARE(list->newText("albumartist"), QStringLiteral("Current AA"));
}

void LookupPageTest::shortResultLeavesFieldsAlone()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    // Seeds the new tag so that the test can see which fields a short result leaves alone.
    f.window->fileTable().setNewTag(0, {"old", "old", "old", "9", "Jazz", "1980"});
    f.writeLoggingScript("Only", "Array(True, \"Ar\", Null, \"Ti\")");
    f.goTo(3);
    // The boxes show only what was found, empty for the Null album and for the fields past the
    // array's end. The new tag keeps the old values for those fields.
    QCOMPARE(f.boxes6(), (QStringList{"Ar", "", "Ti", "", "", ""}));
    const TagFields expected{"Ar", "old", "Ti", "9", "Jazz", "1980"};
    QCOMPARE(f.window->fileTable().row(0).newTag, expected);
    QVERIFY(f.window->fileTable().row(0).changed);
}

void LookupPageTest::editingAStoresIntoTheFile()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    f.writeLoggingScript("Only", notFound);
    f.goTo(3);
    // A lookup that finds nothing leaves the row unchanged.
    QVERIFY(!f.window->fileTable().row(0).changed);
    // txtNewTag counts from 1, so index 4 is the track. Typing writes it at once and marks only
    // this row as changed.
    f.page().txtNewTag[4]->setFocus();
    QTest::keyClicks(f.page().txtNewTag[4], "12");
    QCOMPARE(f.window->fileTable().row(0).newTag.track, QString("12"));
    QVERIFY(f.window->fileTable().row(0).changed);
    QVERIFY(!f.window->fileTable().row(1).changed);
}

// The whole picture is stored; a later picture replaces it exactly. A match
// applied without a picture (no address, a failed transfer, an error status,
// an empty answer) leaves none: a picture never outlives its match. A lookup
// that finds nothing leaves the picture where it is.
void LookupPageTest::albumArt()
{
    LookupWindowFixture f;
    // A 100000-byte body of varying bytes, so that a partial or altered copy fails the comparison.
    QByteArray big(100000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    // The small picture is a prefix of the big one, so replacing one with the other must also
    // shorten the stored file.
    const QByteArray small = big.left(20000);
    f.server.page("/big.jpg", big, "image/jpeg");
    f.server.page("/small.jpg", small, "image/jpeg");
    f.server.page("/missing.jpg", "<html>gone</html>", "text/html", 404);
    f.server.page("/empty.jpg", "", "image/jpeg");
    f.addFile("a.mp3");
    f.writeControlledScript("Only");
    f.setControl("Array(True, \"A\")\ncover=" + f.server.address("/big.jpg"));
    f.goTo(3);
    QCOMPARE(f.pictureBytes(0).size(), big.size());
    QCOMPARE(f.pictureBytes(0), big);

    // The addresses tried: a 404 answer, an empty answer, a refused connection, text that is no
    // address, and no address at all.
    const QStringList addresses{f.server.address("/missing.jpg"),
                                f.server.address("/empty.jpg"), "http://127.0.0.1:1/refused.jpg",
                                "not an address", ""};
    // For each one, a match with the small picture comes first. Then a match with the failing
    // address must still apply "B" and leave no picture file.
    for (const QString &address : addresses) {
        f.setControl("Array(True, \"A\")\ncover=" + f.server.address("/small.jpg"));
        f.pickScript(0);
        QCOMPARE(f.pictureBytes(0), small);
        f.setControl("Array(True, \"B\")\ncover=" + address);
        f.pickScript(0);
        QCOMPARE(f.box(1), QString("B"));
        QVERIFY2(!QFile::exists(f.picture(0)), qPrintable(address));
    }
    f.setControl("Array(True, \"A\")\ncover=" + f.server.address("/small.jpg"));
    f.pickScript(0);
    // After a stored picture, a lookup that finds nothing keeps it.
    f.setControl(notFound);
    f.pickScript(0);
    QCOMPARE(f.pictureBytes(0), small);
}

void LookupPageTest::picturesFollowTheirFiles()
{
    LookupWindowFixture f;
    f.server.page("/cover.jpg", "PICTURE-OF-B", "image/jpeg");
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    f.setControl("Array(True, \"A\")\ncover=" + f.server.address("/cover.jpg"));
    f.writeControlledScript("Only");
    f.goTo(3);
    // File a's picture is removed, so the next check shows the picture fetched for b.
    QFile::remove(f.picture(0));
    f.pickFile(1);
    QCOMPARE(f.pictureBytes(1), QByteArray("PICTURE-OF-B"));

    f.goTo(1);
    // Removing the first file on page 1 moves b's picture to index 0, and nothing is left at index
    // 1.
    f.window->fileTable().removeFile(0);
    QCOMPARE(f.pictureBytes(0), QByteArray("PICTURE-OF-B"));
    QVERIFY(!QFile::exists(f.picture(1)));
}

void LookupPageTest::refinement_data()
{
    QTest::addColumn<bool>("autoRefine");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("byScriptList");
    QTest::addColumn<QStringList>("calls");

    // Compared with the tag "Art", the richer result scores +1 (longer artist), +2 and +2 (new
    // album and title), and -1 (lost track), for 4.
    const QString richer = "Array(True, \"Artist Name\", \"Album X\", \"Title Y\")";
    // Refinement calls the script a second time, with the found values as the file's artist, album
    // and title.
    const QStringList refined{"R(Art||)", "R(Artist Name|Album X|Title Y)"};
    QTest::newRow("richer: refined once") << true << richer << false << refined;
    QTest::newRow("Auto Refine off") << false << richer << false << QStringList{"R(Art||)"};
    // A result that fills all six fields is not refined.
    QTest::newRow("complete tag") << true << foundAll << false << QStringList{"R(Art||)"};
    // "A" is shorter than "Art" and nothing is added, so the score of -1 gives no refinement.
    QTest::newRow("poorer") << true << "Array(True, \"A\")" << false << QStringList{"R(Art||)"};
    QTest::newRow("not found") << true << notFound << false << QStringList{"R(Art||)"};
    // A lookup started by picking a script is never refined.
    QTest::newRow("picked script: no refinement") << true << richer << true << QStringList{"R(Art||)"};
}

void LookupPageTest::refinement()
{
    QFETCH(bool, autoRefine);
    QFETCH(QString, result);
    QFETCH(bool, byScriptList);
    QFETCH(QStringList, calls);

    LookupWindowFixture f;
    f.addFile("a.mp3", {"Art", "", "", "5", "", ""});
    f.writeControlledScript("R");
    f.setControl(notFound);
    f.page().chkAutoRefine->setChecked(autoRefine);
    // The lookup on page entry finds nothing. The result under test is then set before the lookup
    // started by the pick.
    f.goTo(3);
    f.setControl(result);
    f.clearStatus();
    if (byScriptList)
        f.pickScript(0);
    else
        f.pickFile(0);
    QCOMPARE(f.statusLines(), calls);
    if (calls.size() == 2) {
        // The found values became the current tag, empty track included; the
        // list of page 1 keeps the tag read from the file.
        const FileRow &row = f.window->fileTable().row(0);
        // The found values replace the current tag, empty track included, while page 1's list
        // still shows the track read from the file.
        QCOMPARE(row.current, (TagFields{"Artist Name", "Album X", "Title Y", "", "", ""}));
        QCOMPARE(row.listed().track, QString("5"));
    }
}

// While a lookup runs, nothing can start another or change the file under it.
void LookupPageTest::controlsLockedWhileALookupRuns()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    f.writeLoggingScript("A", notFound);
    f.writeScript("B", "Function GetTagInfo(p, a, b, t)\n  Err.Raise 5\nEnd Function\n");
    f.goTo(3);

    QList<bool> during;
    int lookupsSeen = 0;
    // Runs while the error box of script B is up, which is in the middle of the lookup, and
    // records whether the controls are enabled.
    f.boxes.whileShown = [&] {
        during = {f.page().cboFiles->isEnabled(), f.page().cboScript->isEnabled(),
                  f.page().chkAutomatic->isEnabled(), f.window->cmdNav[NavigationBar::Back]->isEnabled(),
                  f.window->cmdNav[NavigationBar::Next]->isEnabled()};
        // A second lookup asked for now is refused.
        lookupsSeen = f.statusLines().size();
        // A second lookup is refused and writes no status line.
        QVERIFY(!f.lookup().LookupTags(true));
        QCOMPARE(f.statusLines().size(), lookupsSeen);
    };
    // A finds nothing, then B raises, and that shows the box.
    f.pickFile(1);
    QCOMPARE(during, (QList<bool>{false, false, false, false, false}));
    QVERIFY(f.page().cboFiles->isEnabled());
    QVERIFY(f.page().cboScript->isEnabled());
    QVERIFY(f.page().chkAutomatic->isEnabled());
    QVERIFY(f.window->cmdNav[NavigationBar::Back]->isEnabled());
    QVERIFY(f.window->cmdNav[NavigationBar::Next]->isEnabled());
    // Once the lookup ends, the controls are enabled again and the file combo stays on the picked
    // file.
    QCOMPARE(f.page().cboFiles->currentIndex(), 1);
}

// Bodies of a GetTagInfo that never ends by itself; "%1" is an address the
// test server never answers.
static const QList<std::pair<const char *, QString>> stuckBodies{
    {"endless loop", "Do\n  x = x + 1\nLoop"},
    {"page that never loads", "Navigate \"%1\""},
    {"request that never ends", "Set h = CreateObject(\"MSXML2.XMLHTTP\")\n"
                                "h.open \"GET\", \"%1\", False\nh.send"},
    {"loop that catches errors", "On Error Resume Next\nDo\n  Err.Raise 5\nLoop"},
};

// A script "A Stuck" that hangs on a.mp3 and finds "Found <name>" for any
// other file, and a script "B Finds" that finds "B" for every file.
static void writeStuckOnFirstFile(LookupWindowFixture &f, QString body)
{
    // This handler never writes, so a request to /never stays open.
    f.server.on("/never", [](QTcpSocket *, const WebTestServer::Request &) {});
    body.replace("%1", f.server.address("/never"));
    // The path test makes only a.mp3 hang. Any other file gets "Found " plus the text after the
    // path's last "/".
    f.writeScript("A Stuck", "Function GetTagInfo(p, a, b, t)\n"
                             "  If InStr(p, \"a.mp3\") = 0 Then\n"
                             "    GetTagInfo = Array(True, \"Found \" & Mid(p, InStrRev(p, \"/\") + 1))\n"
                             "    Exit Function\n"
                             "  End If\n" + body + "\nEnd Function\n");
    f.writeLoggingScript("B Finds", "Array(True, \"B\")");
}

// Stop (the Cancel button while a lookup runs, or Esc) ends the running
// script and no other is tried; the wizard stays on page 3, the file keeps
// what it had, and the other files go on to page 4 with their results.
void LookupPageTest::stopEndsTheLookupOnly_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("byEsc");
    // Each stuck body is run twice, once stopped by the button and once by Esc.
    for (const auto &[name, body] : stuckBodies) {
        QTest::addRow("%s, Stop button", name) << body << false;
        QTest::addRow("%s, Esc", name) << body << true;
    }
}

void LookupPageTest::stopEndsTheLookupOnly()
{
    QFETCH(QString, body);
    QFETCH(bool, byEsc);
    LookupWindowFixture f;
    // b.mp3 comes first, so the lookup on page entry finishes. Picking a.mp3 then hangs.
    f.addFile("b.mp3");
    f.addFile("a.mp3");
    writeStuckOnFirstFile(f, body);
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    QCOMPARE(f.box(1), QString("Found b.mp3"));
    QPushButton *cancel = f.window->cmdNav[NavigationBar::Cancel];
    QCOMPARE(cancel->text(), QString("Cancel"));

    QString captionDuring;
    QString statusDuring;
    // Fires on status changes. The first time the status shows the lookup of a.mp3, it records the
    // button caption and status line and then queues the stop.
    auto connection = QObject::connect(f.window->picNav->txtStatus, &QPlainTextEdit::textChanged, [&] {
        if (!captionDuring.isEmpty() || !f.status().contains("A Stuck: looking up \"a.mp3\""))
            return;
        captionDuring = cancel->text();
        statusDuring = f.allStatusLines().last();
        // The queued stop fires while pickFile is still inside the stuck script, which shows that
        // events are handled during a lookup.
        QTimer::singleShot(0, f.window.get(), [&] {
            if (byEsc)
                QTest::keyClick(f.page().cboScript, Qt::Key_Escape);
            else
                cancel->click();
        });
    });
    f.pickFile(1);
    QObject::disconnect(connection);

    QCOMPARE(captionDuring, QString("Stop"));
    QCOMPARE(statusDuring, QString("A Stuck: looking up \"a.mp3\"..."));
    QCOMPARE(f.allStatusLines().last(), QString("Stopped"));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->CurrentStep(), 3);
    QCOMPARE(cancel->text(), QString("Cancel"));
    QVERIFY(f.window->cmdNav[NavigationBar::Next]->isEnabled());
    // B Finds must not be tried on a.mp3 after the stop.
    QVERIFY(!f.allStatusLines().join('\n').contains("B Finds: looking up \"a.mp3\""));
    QVERIFY(f.boxes.shown.isEmpty());
    QVERIFY(!f.actions->engine().isRunning());
    QCOMPARE(f.fileEntries(), (QStringList{"b.mp3", "a.mp3"}));
    // The stopped file keeps what it had and is not marked, while b keeps its result.
    QVERIFY(!f.window->fileTable().row(1).changed);
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("Found b.mp3"));

    // The next lookup runs as usual; Cancel closes again once it is done.
    f.pickScript(1);
    QCOMPARE(f.box(1), QString("B"));
    f.click(NavigationBar::Next);
    QCOMPARE(f.window->CurrentStep(), 4);
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("Found b.mp3"));
    // With no lookup running, Cancel closes the window.
    cancel->click();
    QVERIFY(!f.window->isVisible());
}

// A script past its time limit is stopped and the next one is tried, with a
// status line saying so; no error box.
void LookupPageTest::timeLimitTriesTheNextScript()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    // Uses the endless loop. a.mp3 comes first, so it hangs during page entry.
    writeStuckOnFirstFile(f, stuckBodies.first().second);
    f.lookup().setScriptTimeLimitSeconds(1);
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    QCOMPARE(f.box(1), QString("B"));
    // After one second A Stuck is stopped, with a status line saying so, and B Finds is tried
    // next. "B Finds(||)" is its logging line.
    QCOMPARE(f.allStatusLines(), (QStringList{"A Stuck: looking up \"a.mp3\"...",
                                              "A Stuck took longer than 1 s and was stopped.",
                                              "B Finds: looking up \"a.mp3\"...", "B Finds(||)"}));
    QVERIFY(f.boxes.shown.isEmpty());
    // Neither file is marked, since B Finds found a result.
    QCOMPARE(f.fileEntries(), (QStringList{"a.mp3", "b.mp3"}));
    f.pickFile(1);
    QCOMPARE(f.box(1), QString("Found b.mp3"));
    f.click(NavigationBar::Next);
    QCOMPARE(f.window->CurrentStep(), 4);
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("B"));
    QCOMPARE(f.window->fileTable().row(1).newTag.artist, QString("Found b.mp3"));
}

void LookupPageTest::closingStopsARunningScript_data()
{
    QTest::addColumn<QString>("body");
    for (const auto &[name, body] : stuckBodies)
        QTest::newRow(name) << body;
    // GetTagInfo returns at once. The body then closes it and opens GetAlbumCoverURL, whose End
    // Function comes from the wrapper in closingStopsARunningScript, and the cover address points
    // at the never-answering server.
    QTest::newRow("picture that never comes") << "GetTagInfo = Array(True, \"A\")\nEnd Function\n"
                                                 "Function GetAlbumCoverURL()\n  GetAlbumCoverURL = \"%1\"";
}

void LookupPageTest::closingStopsARunningScript()
{
    QFETCH(QString, body);
    LookupWindowFixture f;
    f.server.on("/never", [](QTcpSocket *, const WebTestServer::Request &) {});
    f.addFile("a.mp3");
    body.replace("%1", f.server.address("/never"));
    f.writeScript("Stuck", "Function GetTagInfo(p, a, b, t)\n" + body + "\nEnd Function\n");
    f.writeLoggingScript("Z Next", foundAll);

    // Closes the window 300 ms after the lookup starts. goTo(3) only returns once the lookup has
    // ended.
    QTimer::singleShot(300, f.window.get(), [&] { f.window->close(); });
    QElapsedTimer clock;
    clock.start();
    f.goTo(3); // the first lookup runs inside the page switch
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), 5000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(f.boxes.shown.isEmpty());
    // Closing stops the lookup, including a cover transfer, and "Z Next" is not tried.
    QCOMPARE(f.allStatusLines(), (QStringList{"Stuck: looking up \"a.mp3\"...", "Stopped"}));
    QVERIFY(!f.actions->engine().isRunning());
}

void LookupPageTest::playPicture()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.addFile("b.mp3");
    f.writeLoggingScript("Only", notFound);
    f.goTo(3);
    f.pickFile(1);
    // imgPlay[0] plays the file currently picked, which is b.mp3 after pickFile(1).
    QTest::mouseClick(f.page().imgPlay[0], Qt::LeftButton);
    QCOMPARE(f.desktop.played, QStringList{f.dir.filePath("b.mp3")});
}

void LookupPageTest::scriptMessageBoxes()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.writeScript("Asks", "Function GetTagInfo(p, a, b, t)\n"
                          "  MsgBox \"Hello\", 64, \"Asks\"\n"
                          "  GetTagInfo = Array(MsgBox(\"Sure?\", vbYesNo) = vbYes, \"Yes said\")\n"
                          "End Function\n");
    // Answers the script's Yes/No box with Yes, so MsgBox returns vbYes and the flag is True.
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    // A box with a title shows "title: text". The untitled one gets the fixed prefix shown.
    QCOMPARE(f.boxes.texts(), (QStringList{"Asks: Hello", "Vodovev: Sure?"}));
    QCOMPARE(f.box(1), QString("Yes said"));
}

QTEST_MAIN(LookupPageTest)
#include "test_lookup_page.moc"
