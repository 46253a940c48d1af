// The automatic mode on the real window: its question and summary boxes,
// the error report at the end, the buttons it disables and gives back, and
// stopping it with Esc.

#include "LookupWindowFixture.h"
#include "ShippedScriptRun.h"
#include "common/TestTune.h"
#include "scripthost/audio/AudioFingerprint.h"

#include <QBuffer>
#include <QImage>
#include <QProgressBar>
#include <QUrlQuery>

namespace {

// Found unless the file's artist is "miss"; raises two errors for "fail".
const QString findUnlessMissed = QStringLiteral(
    "Function GetTagInfo(p, a, b, t)\n"
    "  UpdateStatus \"A(\" & a & \")\"\n"
    "  If a = \"fail\" Then Err.Raise 5\n"
    "  GetTagInfo = Array(a <> \"miss\", \"Found \" & a, \"Al\", \"Ti\", \"1\", \"Pop\", \"2000\")\n"
    "End Function\n");
// Script B never finds anything. For the artist "fail" it raises error 6, so that file fails in
// both A (error 5) and B (error 6). errorReportOfTheLastLookup sees this as two Script Error boxes
// and two report entries, in that order.
const QString failForFail = QStringLiteral(
    "Function GetTagInfo(p, a, b, t)\n"
    "  If a = \"fail\" Then Err.Raise 6\n"
    "  GetTagInfo = Array(False)\n"
    "End Function\n");

} // namespace

// Each slot builds its own LookupWindowFixture, so no window, file or answer queue carries over
// from one test to the next.
class AutomaticModeTest : public QObject
{
    Q_OBJECT

private slots:
    void oneFileOnlyExplains();
    void answeringNoLooksNothingUp();
    void summary_data();
    void summary();
    void errorReportOfTheLastLookup();
    void buttonsDisabledDuringAndRestoredAfter();
    void escStopsTheRun();
    void closingTheWindowStopsTheRun();
    void untaggedFilesIdentifiedByTheirSound();

private:
    // Adds one file per artist, writes scripts A and B, and stops on page 3. It then clears the
    // recorded boxes and the status, so the checks see only what the run produces.
    static void setUp(LookupWindowFixture &f, const QStringList &artists);
    // Clicking the checkbox is what starts the run. The boxes it raises take their answers from
    // the queue given to f.boxes.answerWith beforehand.
    static void runAutomatic(LookupWindowFixture &f) { f.page().chkAutomatic->click(); }
};

void AutomaticModeTest::setUp(LookupWindowFixture &f, const QStringList &artists)
{
    // Files are named by index and carry the artist in the first of six fields, the other five
    // empty. For example, {"a", "miss", "c"} gives f0.mp3, f1.mp3 and f2.mp3 with artists a, miss
    // and c.
    for (int i = 0; i < artists.size(); ++i)
        f.addFile(QStringLiteral("f%1.mp3").arg(i), {artists[i], "", "", "", "", ""});
    f.writeScript("A", findUnlessMissed);
    f.writeScript("B", failForFail);
    // Every test built on setUp runs with auto-refine unchecked.
    // untaggedFilesIdentifiedByTheirSound unchecks it by hand for the same run.
    f.page().chkAutoRefine->setChecked(false);
    // Boxes and status left from reaching page 3 are cleared just below, so they never count in a
    // test's checks.
    f.goTo(3);
    f.boxes.shown.clear();
    f.clearStatus();
}

void AutomaticModeTest::oneFileOnlyExplains()
{
    LookupWindowFixture f;
    setUp(f, {"x"});
    // With a single file only the explaining box appears. The empty status shows no script ran,
    // and the checkbox is left unchecked.
    runAutomatic(f);
    QCOMPARE(f.boxes.texts(),
             QStringList{"Automatic: Check this when you have multiple files you want the program to search the "
                         "web for without repetitive clicking. You only have one file right now, so this "
                         "doesn't apply."});
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.page().chkAutomatic->isChecked());
}

void AutomaticModeTest::answeringNoLooksNothingUp()
{
    LookupWindowFixture f;
    setUp(f, {"x", "y"});
    // Answering No to the question ends it there: no script runs, so the status stays empty.
    f.boxes.answerWith({MessageBoxes::Answer::No});
    runAutomatic(f);
    QCOMPARE(f.boxes.texts(),
             QStringList{"Automatic: This will cause the program to essentially stop responding until it has "
                         "looked for tag information for each file. You will be able to watch the process, and "
                         "will be given a report at the end. Do you want to continue?"});
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.page().chkAutomatic->isChecked());
}

void AutomaticModeTest::summary_data()
{
    // artists gives one file per entry. text is the expected summary, and entries is the expected
    // file list, where "! " marks a file with no tag found.
    QTest::addColumn<QStringList>("artists");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    // "miss" makes script A return False and B returns False as well, so f1.mp3 stays unfound: 2
    // of 3, and only it gets the "! " mark.
    QTest::newRow("two of three") << QStringList{"a", "miss", "c"} << "Out of 3 files, 2 ID3 tags were found."
                                  << QStringList{"f0.mp3", "! f1.mp3", "f2.mp3"};
    // "fail" raises in both scripts for f0.mp3. The report covers only the last file's lookup, so
    // this summary has no error question and reads "1 ID3 tag" in the singular.
    QTest::newRow("errors only in the first lookup")
        << QStringList{"fail", "b"} << "Out of 2 files, 1 ID3 tag was found." << QStringList{"! f0.mp3", "f1.mp3"};
}

void AutomaticModeTest::summary()
{
    QFETCH(QStringList, artists);
    QFETCH(QString, text);
    QFETCH(QStringList, entries);

    LookupWindowFixture f;
    setUp(f, artists);
    // One Yes is enough: it answers the question. The summary is an Information box that asks
    // nothing.
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    runAutomatic(f);
    QCOMPARE(f.boxes.shown.last().title, QString("Vodovev"));
    QCOMPARE(f.boxes.shown.last().text, text);
    QCOMPARE(f.boxes.shown.last().kind, RecordingMessageBoxes::Box::Kind::Information);
    QCOMPARE(f.fileEntries(), entries);
    // Script A calls UpdateStatus before it can raise, so even a failing file adds its "A(...)"
    // line: one status line per file.
    QCOMPARE(f.statusLines().size(), artists.size());
    QVERIFY(!f.page().chkAutomatic->isChecked());
    // The album "Al" is stored only when the first file was found. For "fail" the first row's new
    // tag stays empty.
    QCOMPARE(f.window->fileTable().row(0).newTag.album, artists[0] == "a" ? QString("Al") : QString());
}

// Two failing tries in the last file's lookup: the question, then one box per
// entry, titled "Error 0of2" and "Error 1of2".
void AutomaticModeTest::errorReportOfTheLastLookup()
{
    LookupWindowFixture f;
    setUp(f, {"a", "fail"});
    // The first Yes answers the run's question; the second answers whether to see the report.
    f.boxes.answerWith({MessageBoxes::Answer::Yes, MessageBoxes::Answer::Yes});
    runAutomatic(f);

    const QString path = f.dir.filePath("f1.mp3");
    QStringList titles;
    for (const auto &box : f.boxes.shown)
        titles.append(box.title);
    // The order expected is: the question, one Script Error box per error raised for f1.mp3 (A,
    // then B), the summary, and then one box per report entry.
    QCOMPARE(titles, (QStringList{"Automatic", "Script Error", "Script Error", "Done", "Error 0of2", "Error 1of2"}));
    QCOMPARE(f.boxes.shown[3].text, QString("Out of 2 files, 1 ID3 tag was found. Errors occured during this "
                                            "operation, would you like to see the report?"));
    QVERIFY(f.boxes.shown[4].text.startsWith("Error #: 5  Description: "));
    // Each entry ends with CRLF and the full path of the file, built from the fixture's folder.
    QVERIFY(f.boxes.shown[4].text.endsWith("\r\nFile: " + path));
    QVERIFY(f.boxes.shown[5].text.startsWith("Error #: 6  Description: "));
    QVERIFY(!f.boxes.shown[5].text.contains(QChar(0)));

    // No: nothing more after the question.
    f.boxes.shown.clear();
    // A second run on the same window. Yes starts it and No declines the report, so the summary is
    // the last box.
    f.boxes.answerWith({MessageBoxes::Answer::Yes, MessageBoxes::Answer::No});
    runAutomatic(f);
    QCOMPARE(f.boxes.shown.last().title, QString("Done"));
}

void AutomaticModeTest::buttonsDisabledDuringAndRestoredAfter()
{
    LookupWindowFixture f;
    setUp(f, {"fail", "b", "c"});
    auto &nav = f.window->cmdNav;
    // Back is disabled before the run. The comparison after the run checks it comes back disabled,
    // not simply enabled.
    nav[NavigationBar::Back]->setEnabled(false); // must stay so
    // Records four navigation buttons as they are before the run. after must equal this list,
    // whatever each value is.
    const QList<bool> before{nav[1]->isEnabled(), nav[2]->isEnabled(), nav[3]->isEnabled(), nav[4]->isEnabled()};
    QCOMPARE(before, (QList<bool>{true, false, true, false}));

    QList<bool> during;
    bool progressShown = false;
    // The callback runs while a box is on screen. It takes its snapshot only during the Script
    // Error box for the "fail" file, which comes up in the middle of the run.
    f.boxes.whileShown = [&] {
        if (!f.boxes.shown.last().title.startsWith("Script Error"))
            return;
        during = {nav[1]->isEnabled(), nav[2]->isEnabled(), nav[3]->isEnabled(), nav[4]->isEnabled(),
                  f.page().chkAutomatic->isEnabled()};
        progressShown = !f.page().prog[0]->isHidden();
    };
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    runAutomatic(f);
    // All four buttons and the checkbox are disabled while the run works.
    QCOMPARE(during, (QList<bool>{false, false, false, false, false}));
    QVERIFY(progressShown);
    const QList<bool> after{nav[1]->isEnabled(), nav[2]->isEnabled(), nav[3]->isEnabled(), nav[4]->isEnabled()};
    // The buttons get back exactly their earlier states, so those disabled before stay disabled.
    QCOMPARE(after, before);
    QVERIFY(f.page().chkAutomatic->isEnabled());
    QVERIFY(f.page().prog[0]->isHidden());
    // After the run the progress bar is hidden again and its maximum is back to 1, with three
    // files looked up.
    QCOMPARE(f.page().prog[0]->maximum(), 1);
}

// Esc while the run works stops it at once, the running script included; the
// files looked up so far keep their results, and the window stays usable.
void AutomaticModeTest::escStopsTheRun()
{
    LookupWindowFixture f;
    setUp(f, {"a", "b", "c"});
    // Script A loops for ever on the artist "b", so the second file's lookup never returns unless
    // the run is stopped from outside.
    f.writeScript("A", "Function GetTagInfo(p, a, b, t)\n"
                       "  If a = \"b\" Then\n    Do\n    Loop\n  End If\n"
                       "  GetTagInfo = Array(True, \"Found \" & a)\nEnd Function\n");
    f.goTo(2);
    f.goTo(3);
    f.boxes.shown.clear();

    // The 300 ms timer fires from the window's event loop while the script is stuck on f1.mp3. The
    // Esc therefore only arrives if the run keeps processing events.
    QTimer::singleShot(300, f.window.get(), [&] { QTest::keyClick(f.window.get(), Qt::Key_Escape); });
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    runAutomatic(f);

    // The summary counts only the files handled before the stop, "1 file" in the singular. The
    // third file's row stays empty.
    QCOMPARE(f.boxes.shown.last().text, QString("Out of 1 file, 1 ID3 tag was found."));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QString("Found a"));
    QCOMPARE(f.window->fileTable().row(2).newTag.artist, QString());
    QVERIFY(!f.actions->engine().isRunning());
    // Cancel and the checkbox are enabled again after the stop, and the checkbox is unchecked.
    QVERIFY(f.window->cmdNav[NavigationBar::Cancel]->isEnabled());
    QVERIFY(f.page().chkAutomatic->isEnabled());
    QVERIFY(!f.page().chkAutomatic->isChecked());

    // The page still looks files up.
    f.pickFile(2);
    QCOMPARE(f.box(1), QString("Found c"));
}

// Cancel is disabled during the run, but the window manager can still close
// the window: the run and its script stop, no summary is shown, the window
// closes.
void AutomaticModeTest::closingTheWindowStopsTheRun()
{
    LookupWindowFixture f;
    setUp(f, {"a", "b", "c"});
    f.writeScript("A", "Function GetTagInfo(p, a, b, t)\n"
                       "  If a = \"b\" Then\n    Do\n    Loop\n  End If\n"
                       "  GetTagInfo = Array(True, \"Found \" & a)\nEnd Function\n");
    f.goTo(2);
    f.goTo(3);
    f.boxes.shown.clear();

    // The window is closed the same way as in escStopsTheRun: by a timer on its event loop while
    // the script loops on the second file.
    QTimer::singleShot(300, f.window.get(), [&] { f.window->close(); });
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    runAutomatic(f);
    // Polls for up to 5000 ms while events run, since the window closes only once the run has
    // unwound.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), 5000);
    // Only the question was shown: closing gives no summary box.
    QCOMPARE(f.boxes.texts().size(), 1); // the question only
    QCOMPARE(f.window->fileTable().row(2).newTag.artist, QString());
}

// Two untagged files with telling nothing in their names; the shipped AcoustID
// script (its services on loopback) knows the first one's sound.
void AutomaticModeTest::untaggedFilesIdentifiedByTheirSound()
{
    // The settings text gives the client key that the lookup handler below requires as "test-key".
    LookupWindowFixture f("[Vodovev]\nAcoustIdClientKey=test-key\n");
    const QString known = encodeMp3(f.dir, "Track 07", 44100, 2, 15, {"-b", "128"});
    const QString unknown = encodeMp3(f.dir, "Track 08", 22050, 1, 9, {"-b", "64"});
    // The known file's fingerprint. The handler compares each request's fingerprint with it to
    // tell the two files apart.
    const QString knownPrint = AudioFingerprint::of(known).fingerprint;

    f.server.on("/v2/lookup", [&](QTcpSocket *socket, const WebTestServer::Request &request) {
        // Prefixing a scheme and host turns the bare request path into a URL whose query can be
        // read.
        const QUrlQuery query(QUrl::fromEncoded("http://x" + request.path));
        // Only the known fingerprint together with the right client key gets the match answer.
        // Anything else gets the empty answer, which leads to "AcoustID: nothing found" for the
        // second file.
        const bool isKnown = query.queryItemValue("fingerprint", QUrl::FullyDecoded) == knownPrint
                             && query.queryItemValue("client") == "test-key";
        socket->write(WebTestServer::answer(200, "application/json",
                                            lookupTestData(isKnown ? "acoustid-lookup-focus.json"
                                                                   : "acoustid-lookup-empty.json")));
        socket->disconnectFromHost();
    });
    f.server.page("/ws/2/recording/af578913-c456-4d27-bb69-612c8cea0799",
                  lookupTestData("musicbrainz-recording-focus-genres.json"), "application/json");
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The JPEG is encoded in memory. The picture stored for the first file must equal these bytes
    // exactly.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && cover.save(&buffer, "JPEG"));
    // The Cover Art Archive sends the picture from elsewhere.
    f.server.redirect("/caa/release-group/4a9fc107-02b4-3bb6-9206-4e1d74db4357/front-500", "/img/front.jpg", 307);
    f.server.page("/img/front.jpg", jpeg, "image/jpeg");

    QFile script(f.scriptsFolder() + "AcoustID.als");
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The shipped script is written with its three service addresses replaced by addresses on the
    // local server.
    script.write(shippedScriptSource("AcoustID.als", {{"ApiAddress", f.server.address("/v2/")},
                                                      {"MusicBrainzAddress", f.server.address("/ws/2/")},
                                                      {"CoverArtAddress", f.server.address("/caa/")}})
                     .toUtf8());
    script.close();
    f.addFile("Track 07.mp3");
    f.addFile("Track 08.mp3");
    f.page().chkAutoRefine->setChecked(false);
    f.goTo(3);
    f.boxes.shown.clear();
    f.boxes.answerWith({MessageBoxes::Answer::Yes});
    runAutomatic(f);

    QCOMPARE(f.boxes.shown.last().text, QString("Out of 2 files, 1 ID3 tag was found."));
    // The second file is marked with "! " and keeps an empty new tag.
    QCOMPARE(f.fileEntries(), (QStringList{"Track 07.mp3", "! Track 08.mp3"}));
    const TagFields found = f.window->fileTable().row(0).newTag;
    QCOMPARE((QStringList{found.artist, found.album, found.title, found.track, found.genre, found.year}),
             (QStringList{"Focus", "Ship of Memories", "Hocus Pocus", "10", "Progressive rock", "1988"}));
    QCOMPARE(f.pictureBytes(0), jpeg);
    QCOMPARE(f.window->fileTable().row(1).newTag.artist, QString());
    QVERIFY2(f.status().contains("AcoustID: nothing found"), qPrintable(f.status()));
}

QTEST_MAIN(AutomaticModeTest)
#include "test_automatic_mode.moc"
