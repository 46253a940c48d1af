// Pages 2 and 3 on the real window: the catalogue in the list, up and down,
// the lookup of one file with its try order, script errors, marks, kept and
// forced values, the "Use Current" ticks, album art, refinement, the play
// picture, and stopping a running script.

#include "LookupWindowFixture.h"

#include "ui/pages/ScriptsPage.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>

namespace {

const QString foundAll = QStringLiteral("Array(True, \"Ar\", \"Al\", \"Ti\", \"7\", \"Rock\", \"1999\")");
const QString notFound = QStringLiteral("Array(False)");

} // namespace

class LookupPageTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueListAndReorder();
    void tryOrderFromTheSelectedScript();
    void scriptErrorBoxAndReport();
    void notFoundMark();
    void keptValuesAgainstForcedResult();
    void useCurrentTick();
    void shortResultLeavesFieldsAlone();
    void editingAStoresIntoTheFile();
    void albumArt();
    void picturesFollowTheirFiles();
    void refinement_data();
    void refinement();
    void controlsLockedWhileALookupRuns();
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
    QListWidget *list = f.window->scriptsPage->lvWebSites;
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("One"));

    // Up on the first row and with nothing selected move nothing.
    list->clearSelection();
    f.window->scriptsPage->cmdDown->click();
    list->setCurrentRow(0);
    f.window->scriptsPage->cmdUp->click();
    QCOMPARE(list->item(0)->text(), QString("One"));

    f.window->scriptsPage->cmdDown->click();
    QCOMPARE(list->item(1)->text(), QString("One"));
    QVERIFY(list->item(1)->isSelected());
    QCOMPARE(f.actions->scriptsPage().scriptSource(2), QString("' one"));
    list->setCurrentRow(2);
    f.window->scriptsPage->cmdDown->click();
    QCOMPARE(list->item(2)->text(), QString("Two"));

    // Page 3 lists the scripts in the order of page 2.
    f.click(NavigationBar::Next);
    QCOMPARE(f.page().cboScript->itemText(0), QString("Three"));
    QCOMPARE(f.page().cboScript->itemText(1), QString("One"));
    QCOMPARE(f.page().cboScript->currentIndex(), 0);

    // Positions are stored at close and read at the next build (with icons).
    f.window->close();
    QCOMPARE(f.settings.scriptPosition("Three"), QString("1"));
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
    QCOMPARE(f.statusLines(), QStringList{"S1(A|B|T)"});

    f.clearStatus();
    f.pickScript(2);
    QCOMPARE(f.statusLines(), (QStringList{"S3(A|B|T)", "S4(A|B|T)", "S1(A|B|T)"}));
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown[0].title, QString("Script Error"));
    QCOMPARE(f.lookup().ErrorReport().count(QChar(0)), 1);
    QCOMPARE(f.boxes6(), (QStringList{"Ar", "Al", "Ti", "7", "Rock", "1999"}));
    QCOMPARE(f.page().cboScript->currentIndex(), 2);
}

void LookupPageTest::scriptErrorBoxAndReport()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.writeScript("A Broken", "Function GetTagInfo(p, a, b, t)\n  Dim x\n  x = 1 / 0\nEnd Function\n");
    f.writeScript("B Syntax", "Function GetTagInfo(p, a, b, t)\n  If Then\nEnd Function\n");
    f.writeLoggingScript("C Fine", notFound);
    f.goTo(3);

    const QString path = f.dir.filePath("a.mp3");
    QCOMPARE(f.boxes.shown.size(), 2);
    const QString first = f.boxes.shown[0].text;
    QVERIFY2(first.startsWith("The following script error occurred: 11\r\n\r\n\"Division by zero\"\r\nLine: 3\r\n"
                              "Column: "),
             qPrintable(first));
    QVERIFY(first.endsWith("\r\nFile: " + path));
    QCOMPARE(f.boxes.shown[1].title, QString("Script Error"));

    // The report keeps both failing tries, the script that found nothing adds none.
    const QStringList entries = f.lookup().ErrorReport().split(QChar(0), Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries[0].startsWith("Error #: 11  Description: Division by zero\r\nLine: 3  Column: "),
             qPrintable(entries[0]));
    QVERIFY(entries[0].endsWith("\r\nFile: " + path));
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
    QCOMPARE(f.fileEntries(), (QStringList{"! a.mp3", "b.mp3"}));
    f.pickFile(0);
    QCOMPARE(f.fileEntries(), (QStringList{"! a.mp3", "b.mp3"}));
    QCOMPARE(f.boxes6(), QStringList(6, QString()));

    f.setControl(foundAll);
    f.pickFile(0);
    QCOMPARE(f.fileEntries(), (QStringList{"a.mp3", "b.mp3"}));

    // Every entry to page 3 starts without marks.
    f.setControl(notFound);
    f.pickFile(1);
    QCOMPARE(f.fileEntries(), (QStringList{"a.mp3", "! b.mp3"}));
    f.goTo(2);
    f.goTo(3);
    QCOMPARE(f.fileEntries()[1], QString("b.mp3"));
}

void LookupPageTest::keptValuesAgainstForcedResult()
{
    LookupWindowFixture f;
    int pictureRequests = 0;
    f.server.on("/cover.jpg", [&](QTcpSocket *s, const WebTestServer::Request &) {
        ++pictureRequests;
        s->write(WebTestServer::answer(200, "image/jpeg", "JPEG-BYTES"));
        s->disconnectFromHost();
    });
    f.addFile("a.mp3");
    f.page().chkAutoRefine->setChecked(false);
    f.setControl("Array(True, \"First\", \"Album\")\ncover=" + f.server.address("/cover.jpg"));
    f.writeControlledScript("Only");
    f.goTo(3);
    QCOMPARE(f.box(1), QString("First"));
    QVERIFY(f.window->fileTable().row(0).changed);
    QCOMPARE(pictureRequests, 1);

    f.setControl("Array(True, \"Second\", \"Other\")\ncover=" + f.server.address("/cover.jpg"));
    f.pickFile(0);
    QCOMPARE(f.box(1), QString("First"));
    QCOMPARE(f.box(2), QString("Album"));
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("First"));
    QCOMPARE(pictureRequests, 1);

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
    f.page().chkCurrent[1]->setChecked(true);
    f.goTo(3);
    QCOMPARE(f.page().lCurrentTag[1]->text(), QString("Current Artist"));
    QCOMPARE(f.box(1), QString("Current Artist"));
    QCOMPARE(f.box(2), QString("Al"));
    const FileRow &row = f.window->fileTable().row(0);
    QCOMPARE(row.newTag.artist, QString());
    QCOMPARE(row.newTag.album, QString("Al"));
}

void LookupPageTest::shortResultLeavesFieldsAlone()
{
    LookupWindowFixture f;
    f.addFile("a.mp3");
    f.window->fileTable().setNewTag(0, {"old", "old", "old", "9", "Jazz", "1980"});
    f.writeLoggingScript("Only", "Array(True, \"Ar\", Null, \"Ti\")");
    f.goTo(3);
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
    QVERIFY(!f.window->fileTable().row(0).changed);
    f.page().txtNewTag[4]->setFocus();
    QTest::keyClicks(f.page().txtNewTag[4], "12");
    QCOMPARE(f.window->fileTable().row(0).newTag.track, QString("12"));
    QVERIFY(f.window->fileTable().row(0).changed);
    QVERIFY(!f.window->fileTable().row(1).changed);
}

// The whole picture is stored; a later picture replaces it exactly; a failed
// transfer, an error status or an empty answer keeps what was there.
void LookupPageTest::albumArt()
{
    LookupWindowFixture f;
    QByteArray big(100000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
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

    const QStringList addresses{f.server.address("/small.jpg"), f.server.address("/missing.jpg"),
                                f.server.address("/empty.jpg"), "http://127.0.0.1:1/refused.jpg",
                                "not an address", ""};
    for (const QString &address : addresses) {
        f.setControl("Array(True, \"A\")\ncover=" + address);
        f.pickScript(0);
        QCOMPARE(f.pictureBytes(0), small);
    }
    // Not found: the picture stays.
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
    QFile::remove(f.picture(0));
    f.pickFile(1);
    QCOMPARE(f.pictureBytes(1), QByteArray("PICTURE-OF-B"));

    f.goTo(1);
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

    const QString richer = "Array(True, \"Artist Name\", \"Album X\", \"Title Y\")";
    const QStringList refined{"R(Art||)", "R(Artist Name|Album X|Title Y)"};
    QTest::newRow("richer: refined once") << true << richer << false << refined;
    QTest::newRow("Auto Refine off") << false << richer << false << QStringList{"R(Art||)"};
    QTest::newRow("complete tag") << true << foundAll << false << QStringList{"R(Art||)"};
    QTest::newRow("poorer") << true << "Array(True, \"A\")" << false << QStringList{"R(Art||)"};
    QTest::newRow("not found") << true << notFound << false << QStringList{"R(Art||)"};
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
        QCOMPARE(row.current, (TagFields{"Artist Name", "Album X", "Title Y", "", "", ""}));
        QCOMPARE(row.listed.track, QString("5"));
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
    f.boxes.whileShown = [&] {
        during = {f.page().cboFiles->isEnabled(), f.page().cboScript->isEnabled(),
                  f.page().chkAutomatic->isEnabled(), f.window->cmdNav[NavigationBar::Back]->isEnabled(),
                  f.window->cmdNav[NavigationBar::Next]->isEnabled()};
        // A second lookup asked for now is refused.
        lookupsSeen = f.statusLines().size();
        QVERIFY(!f.lookup().LookupTags(true));
        QCOMPARE(f.statusLines().size(), lookupsSeen);
    };
    f.pickFile(1);
    QCOMPARE(during, (QList<bool>{false, false, false, false, false}));
    QVERIFY(f.page().cboFiles->isEnabled());
    QVERIFY(f.page().cboScript->isEnabled());
    QVERIFY(f.page().chkAutomatic->isEnabled());
    QVERIFY(f.window->cmdNav[NavigationBar::Back]->isEnabled());
    QVERIFY(f.window->cmdNav[NavigationBar::Next]->isEnabled());
    QCOMPARE(f.page().cboFiles->currentIndex(), 1);
}

void LookupPageTest::closingStopsARunningScript_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("endless loop") << "Do\n  x = x + 1\nLoop";
    QTest::newRow("page that never loads") << "Navigate \"%1\"";
    QTest::newRow("request that never ends") << "Set h = CreateObject(\"MSXML2.XMLHTTP\")\n"
                                                "h.open \"GET\", \"%1\", False\nh.send";
    QTest::newRow("loop that catches errors") << "On Error Resume Next\nDo\n  Err.Raise 5\nLoop";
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

    QTimer::singleShot(300, f.window.get(), [&] { f.window->close(); });
    QElapsedTimer clock;
    clock.start();
    f.goTo(3); // the first lookup runs inside the page switch
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), 5000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.statusLines(), QStringList());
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
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    QCOMPARE(f.boxes.texts(), (QStringList{"Asks: Hello", "Vodovev: Sure?"}));
    QCOMPARE(f.box(1), QString("Yes said"));
}

QTEST_MAIN(LookupPageTest)
#include "test_lookup_page.moc"
