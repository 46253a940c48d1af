// vodovev-script end to end: the real program against a server on 127.0.0.1.
#include "common/Mp3Fixture.h"
#include "filetable/TagFile.h"
#include "scripthost/WebTestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Reads a file from the folder named by CSCRIPT_TEST_DATA; a missing or unreadable file gives an
// empty array, so the failure shows up later as a wrong result.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(CSCRIPT_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// exitCode stays -1 when the tool did not start or did not exit normally; out and err hold all of
// its standard output and error, decoded as UTF-8.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestCScriptTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lookupPrintsFieldsAndCover();
    void outcomes_data();
    void outcomes();
    void ctrlCStopsWaitingScript();
    void transferLimitsFromSettingsFile_data();
    void transferLimitsFromSettingsFile();
    void musicFilesAreLookedUpInOneProcess();
    void extraFieldsInListOrderAndCurrentTag();
    void scriptMemoryBudgetFromSettingsFile();
    void runMemoryAndKeptAnswersLastForAllFiles();

private:
    // The settings file the wizard keeps, in this test's own home folder.
    bool writeSettings(const QByteArray &text);
    // The script file with the server's address filled in.
    QString writeScript(const QString &name, const QByteArray &source);
    // Runs the tool while this process's event loop serves its requests.
    ToolRun runTool(const QStringList &arguments, const std::function<void(QProcess &)> &whileRunning = {});

    // Also serves as the tool's HOME, so settings written here are the ones the tool reads.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WebTestServer> m_server;
};

// A fresh server per test, so requests() starts empty; the /never handler writes nothing, which
// leaves the request waiting, and /two-megabytes sends 2 MiB of "x" as plain text.
void TestCScriptTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<WebTestServer>();
    m_server->page("/search", fixture("search_page.html"));
    m_server->page("/release/42.xml", fixture("release_42.xml"), "application/xml");
    m_server->on("/never", [](QTcpSocket *, const WebTestServer::Request &) {});
    m_server->page("/two-megabytes", QByteArray(2 * 1024 * 1024, 'x'), "text/plain");
}

bool TestCScriptTool::writeSettings(const QByteArray &text)
{
    // The folder lies under config, which runTool passes as XDG_CONFIG_HOME; true only when the
    // folder exists and every byte was written.
    const QString folder = m_dir->filePath("config/Vozarov");
    QFile file(folder + "/Vodovev.conf");
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString TestCScriptTool::writeScript(const QString &name, const QByteArray &source)
{
    QByteArray text = source;
    // Each %SERVER% becomes the server's base address (address with an empty path), so scripts
    // build their URLs against it; an empty path is returned when writing fails.
    text.replace("%SERVER%", m_server->address(QString()).toUtf8());
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

ToolRun TestCScriptTool::runTool(const QStringList &arguments, const std::function<void(QProcess &)> &whileRunning)
{
    // The tool reads the wizard's settings; each run gets a home of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point into the temporary folder, so the tool never reads the real user's
    // settings.
    environment.insert("HOME", m_dir->path());
    environment.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VODOVEV_SCRIPT_TOOL), arguments);
    // A tool that cannot start yields the default ToolRun with exit code -1.
    if (!process.waitForStarted())
        return {};
    // The callback runs after start and before the wait, so it can act on the running process, as
    // the Ctrl+C test does.
    if (whileRunning)
        whileRunning(process);
    // The spy's wait spins this process's event loop, which lets the in-process server answer the
    // tool; after 30 s without exit the tool is killed, and the crash exit reports -1.
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(30000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void TestCScriptTool::lookupPrintsFieldsAndCover()
{
    const QString script = writeScript("search.als", fixture("search_lookup.als"));
    // After the script come the music file, then artist, album (empty here) and title.
    const ToolRun run = runTool({script, "/music/song.mp3", "Some Band", "", "Song"});
    const QString server = m_server->address(QString());
    const QString expected = QStringLiteral("Searching for Song\n"
                                            "Found Song (1.00)\n"
                                            "Success: True\n"
                                            "Artist: Some Band\n"
                                            "Album: First Album\n"
                                            "Title: Song\n"
                                            "Track: 3\n"
                                            "Genre: Rock\n"
                                            "Year: 1999\n"
                                            "Album cover URL: %1/covers/42.jpg\n").arg(server);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The first request shows the query built from artist and title, with spaces sent as %20.
    QCOMPARE(m_server->requests().first().path, QByteArray("/search?q=Some%20Band%20Song"));
}

void TestCScriptTool::outcomes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // An answer of only two elements reports Success: False and exit code 1; Artist still shows
    // the second element, and every field the array leaves out is marked as not given.
    QTest::newRow("not found") << QByteArray("Function GetTagInfo(p, a, b, t)\n GetTagInfo = Array(\"true\", \"x\")\nEnd Function\n")
                               << QStringList{"/m/a.mp3"} << 1
                               << "Success: False\nArtist: x\nAlbum: (not given: left as it was)\n"
                                  "Title: (not given: left as it was)\nTrack: (not given: left as it was)\n"
                                  "Genre: (not given: left as it was)\nYear: (not given: left as it was)\n"
                               << "";
    // Division by zero gives error 11 and exit code 2; two leading spaces put the statement at
    // column 3, and the report names the script and the music file.
    QTest::newRow("error in GetTagInfo")
        << QByteArray("Function GetTagInfo(p, a, b, t)\n  Dim n\n  n = 1 / 0\nEnd Function\n")
        << QStringList{"/m/b.mp3", "A"} << 2 << ""
        << "Error #: 11  Description: Division by zero\nLine: 3  Column: 3\nScript: %SCRIPT%\nFile: /m/b.mp3\n";
    // Named as Windows names it; the line is the declaration's, as no statement ran.
    QTest::newRow("wrong parameter count")
        << QByteArray("' three, not four\nFunction GetTagInfo(p, a, b)\nEnd Function\n") << QStringList{"/m/c.mp3"} << 2
        << "" << "Error #: 450  Description: Wrong number of arguments or invalid property assignment: 'GetTagInfo'\n"
                 "Line: 2  Column: 1\nScript: %SCRIPT%\nFile: /m/c.mp3\n";
    // The %3A in the description must come through as written; one leading space gives column 2.
    QTest::newRow("description holding %3A")
        << QByteArray("Function GetTagInfo(p, a, b, t)\n Err.Raise 5, , \"no http%3A//x\"\nEnd Function\n")
        << QStringList{"/m/f.mp3"} << 2 << ""
        << "Error #: 5  Description: no http%3A//x\nLine: 2  Column: 2\nScript: %SCRIPT%\nFile: /m/f.mp3\n";
    // The syntax error is found while the script loads, before GetTagInfo is called, and points at
    // "Then": two spaces, "If" and a space put it at column 6.
    QTest::newRow("syntax error while loading")
        << QByteArray("Function GetTagInfo(p, a, b, t)\n  If Then\nEnd Function\n") << QStringList{"/m/d.mp3"} << 2
        << "" << "Error #: 1023  Description: Expected expression\nLine: 2  Column: 6\nScript: %SCRIPT%\nFile: /m/d.mp3\n";
    // Seven elements and no cover function give exit 0, numbers printed as their text and an empty
    // cover URL line.
    QTest::newRow("cover function missing")
        << QByteArray("Function GetTagInfo(p, a, b, t)\n GetTagInfo = Array(\"True\", 1, 2, 3, 4, 5, 6)\nEnd Function\n")
        << QStringList{"/m/e.mp3"} << 0
        << "Success: True\nArtist: 1\nAlbum: 2\nTitle: 3\nTrack: 4\nGenre: 5\nYear: 6\nAlbum cover URL: \n" << "";
    // --run runs a whole script without GetTagInfo; each message box prints its text on a line,
    // and the third message shows that the Yes/No box counts as Yes.
    QTest::newRow("plain script with message boxes")
        << QByteArray("MsgBox \"Hello\"\nIf MsgBox(\"Go on?\", vbYesNo) = vbYes Then MsgBox FindYear(\"in 1987\")\n")
        << QStringList{"--run"} << 0 << "Hello\nGo on?\n1987\n" << "";
    // Script files are read as the wizard reads them: UTF-8, else Windows-1252.
    QTest::newRow("script in UTF-8")
        << QByteArray("MsgBox Len(\"\xc3\xbc\") & Escape(\"\xc3\xbc\")\n") << QStringList{"--run"} << 0
        << "1%FC\n" << "";
    // The lone byte is no valid UTF-8, so the file is read as the single-byte code page and gives
    // the same "1%FC" as the UTF-8 row.
    QTest::newRow("script in Windows-1252")
        << QByteArray("MsgBox Len(\"\xfc\") & Escape(\"\xfc\")\n") << QStringList{"--run"} << 0 << "1%FC\n" << "";
    // Output printed before the error stays on standard output; with --run the report names the
    // script as File and no music file.
    QTest::newRow("plain script failing")
        << QByteArray("UpdateStatus \"start\"\nGetFileText \"/no/such/folder/x\"\n")
        << QStringList{"--run"} << 2 << "start\n"
        << "Error #: 76  Description: Path not found\nLine: 2  Column: 1\nFile: %SCRIPT%\n";
}

void TestCScriptTool::outcomes()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString script = writeScript("case.vbs", source);
    // --run rows put the script after the option; lookup rows put it before the music file.
    if (arguments.first() == "--run")
        arguments << script;
    else
        arguments.prepend(script);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.out, out);
    // %SCRIPT% in the expected report becomes the real script path, known only once the file is
    // written.
    QCOMPARE(run.err, QString(err).replace("%SCRIPT%", script));
    QCOMPARE(run.exitCode, exitCode);
}

// The page never comes; Ctrl+C ends the script with the stop error, even
// under On Error Resume Next, and nothing after the wait runs.
void TestCScriptTool::ctrlCStopsWaitingScript()
{
    const QString script = writeScript("wait.vbs", "On Error Resume Next\n"
                                                   "Navigate \"%SERVER%/never\"\n"
                                                   "MsgBox \"after\"\n");
    const ToolRun run = runTool({"--run", script}, [this](QProcess &process) {
        // Waiting until the server holds the request makes sure the signal arrives while Navigate
        // waits and not before the script has started.
        QTRY_VERIFY(!m_server->requests().isEmpty());
        ::kill(pid_t(process.processId()), SIGINT);
    });
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("Error #: -2147467260  Description: The script was stopped\n"
                                     "Line: 2  Column: 1\nFile: %1\n").arg(script));
    QCOMPARE(run.exitCode, 130);
}

// The tool keeps the limits of the wizard's settings file. Without the file
// the silent server holds the script past the test's 30 s patience (the
// default limit is 30 s) and the 2 MB answer comes through whole.
void TestCScriptTool::transferLimitsFromSettingsFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    // A one-second timeout ends the wait for /never with an error; a one-megabyte limit refuses
    // the 2 MiB page.
    QTest::newRow("TransferTimeout") << QByteArray("[Vodovev]\nTransferTimeout=1\n") << "/never"
                                     << "The server did not answer within 1 seconds";
    QTest::newRow("MaxResponseMB") << QByteArray("[Vodovev]\nMaxResponseMB=1\n") << "/two-megabytes"
                                   << "more than the 1 MB allowed";
}

void TestCScriptTool::transferLimitsFromSettingsFile()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, path);
    QFETCH(QString, error);
    QVERIFY(writeSettings(settings));
    // The message box after OpenURL would print only if the transfer ended without error, so an
    // empty out shows it failed.
    const QString script = writeScript("limits.vbs", "Net.OpenURL \"%SERVER%" + path.toUtf8() + "\"\n"
                                                     "MsgBox \"the transfer ended without an error\"\n");
    const ToolRun run = runTool({"--run", script});
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("Error #: ") && run.err.contains(error), qPrintable(run.err));
    QVERIFY2(run.err.contains("Line: 1  Column: 1"), qPrintable(run.err));
    QCOMPARE(run.exitCode, 2);
}

// Each file with the tag read from it, the script afresh for each, and the
// pause for the host kept from one file to the next.
void TestCScriptTool::musicFilesAreLookedUpInOneProcess()
{
    constexpr int kInterval = 700;
    constexpr int kArrivalJitterMs = 100; // the server sees the requests a moment after they leave
    QVERIFY(writeSettings("[RateLimits]\n127.0.0.1=" + QByteArray::number(kInterval) + "\n"));
    const QString first = m_dir->filePath("first.mp3");
    const QString second = m_dir->filePath("second.mp3");
    // Both files carry their own tag, the second one written with Mp3Fixture::V1Only and with no
    // album, so each lookup is fed different words.
    QVERIFY(Mp3Fixture::writeTagged(first, {"Some Band", "First Album", "Song", "", "", ""}));
    QVERIFY(Mp3Fixture::writeTagged(second, {"Other Band", "", "Tune", "", "", ""}, Mp3Fixture::V1Only));
    const QString missing = m_dir->filePath("missing.mp3");
    // calls is a script-level variable, so both files printing #1 shows that the script is loaded
    // anew for each file.
    const QString script = writeScript("files.als", "Dim calls\n"
                                                    "Function GetTagInfo(p, a, b, t)\n"
                                                    "  calls = calls + 1\n"
                                                    "  page = Net.OpenURL(\"%SERVER%/search?q=\" & Escape(a & \" \" & t))\n"
                                                    "  GetTagInfo = Array(\"True\", a, b, t & \" #\" & calls)\n"
                                                    "End Function\n");

    // The missing file between the other two is reported on standard error and sends no request;
    // the others are still looked up, and the run ends with exit code 4.
    const ToolRun run = runTool({"--files", script, first, missing, second});
    const QString notGiven = QStringLiteral("(not given: left as it was)");
    const QString expected = QStringLiteral(
        "File: %1\nSuccess: True\nArtist: Some Band\nAlbum: First Album\nTitle: Song #1\n"
        "Track: %3\nGenre: %3\nYear: %3\nAlbum cover URL: \n"
        "File: %2\nSuccess: True\nArtist: Other Band\nAlbum: \nTitle: Tune #1\n"
        "Track: %3\nGenre: %3\nYear: %3\nAlbum cover URL: \n").arg(first, second, notGiven);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QStringLiteral("vodovev-script: cannot read %1 as an MP3 file\n").arg(missing));
    QCOMPARE(run.exitCode, 4);
    const QList<WebTestServer::Request> &requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].path, QByteArray("/search?q=Some%20Band%20Song"));
    QCOMPARE(requests[1].path, QByteArray("/search?q=Other%20Band%20Tune"));
    // Uses the server's receive times, so the pause is measured where the requests arrive.
    const qint64 gap = requests[1].receivedMs - requests[0].receivedMs;
    QVERIFY2(gap >= kInterval - kArrivalJitterMs, qPrintable(QString("%1 ms apart").arg(gap)));
}

// The extra fields come after the six in the order of their list, whatever
// order the script added them in; CurrentTag reads the file's own tag.
void TestCScriptTool::extraFieldsInListOrderAndCurrentTag()
{
    const QString song = m_dir->filePath("song.mp3");
    QVERIFY(Mp3Fixture::writeAudio(song));
    // The extra field is written into the file first, so CurrentTag can read it back in the
    // script.
    TagFields tag{"Oasis", "Definitely Maybe", "Live Forever", "5", "", ""};
    tag.extra = {{"musicbrainz_albumid", "2a3c4b36-e8b4-4ff4-8e6f-6d2ac8b1dd96"}};
    QVERIFY(TagFile::write(false, true, tag, song));
    // The keys are added in an order other than the printed one; "mood" is dropped with a warning
    // on standard error, yet the exit code stays 0.
    const QString script = writeScript("extra.als", "Function GetTagInfo(p, a, b, t)\n"
                                                    "  Set d = CreateObject(\"Scripting.Dictionary\")\n"
                                                    "  d(\"albumartistsort\") = \"Oasis\"\n"
                                                    "  d(\"mood\") = \"loud\"\n"
                                                    "  d(\"musicbrainz_albumid\") = CurrentTag(\"musicbrainz_albumid\")\n"
                                                    "  d(\"albumartist\") = CurrentTag(\"artist\")\n"
                                                    "  GetTagInfo = Array(True, a, b, t, 5, \"\", \"\", d)\n"
                                                    "End Function\n");

    const ToolRun run = runTool({"--files", script, song});
    QCOMPARE(run.out, QStringLiteral("File: %1\nSuccess: True\nArtist: Oasis\nAlbum: Definitely Maybe\n"
                                     "Title: Live Forever\nTrack: 5\nGenre: \nYear: \n"
                                     "albumartist: Oasis\n"
                                     "musicbrainz_albumid: 2a3c4b36-e8b4-4ff4-8e6f-6d2ac8b1dd96\n"
                                     "albumartistsort: Oasis\n"
                                     "Album cover URL: \n").arg(song));
    QCOMPARE(run.err, QStringLiteral("The field \"mood\" is no field of a tag; the wizard leaves it out.\n"));
    QCOMPARE(run.exitCode, 0);
}

// The tool keeps the script memory budget of the settings file: a
// dictionary filled without end stops at 4 MB with error 7.
void TestCScriptTool::scriptMemoryBudgetFromSettingsFile()
{
    // A budget of 4 MB, so the endless loop filling the dictionary must end with error 7 and exit
    // code 2 instead of running on.
    QVERIFY(writeSettings("[Vodovev]\nScriptMemoryMB=4\n"));
    const QString script = writeScript("memory.vbs", "Set d = CreateObject(\"Scripting.Dictionary\")\n"
                                                     "Do\n"
                                                     "    d.Add d.Count, \"entry \" & d.Count\n"
                                                     "Loop\n");
    const ToolRun run = runTool({"--run", script});
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("Error #: 7  Description: Out of memory"), qPrintable(run.err));
    QCOMPARE(run.exitCode, 2);
}

// The script is loaded afresh for each file, yet what it keeps in RunMemory
// and the answers of the web last for the whole call.
void TestCScriptTool::runMemoryAndKeptAnswersLastForAllFiles()
{
    const QString first = m_dir->filePath("first.mp3");
    const QString second = m_dir->filePath("second.mp3");
    QVERIFY(Mp3Fixture::writeTagged(first, {"Some Band", "Album", "Song", "", "", ""}));
    QVERIFY(Mp3Fixture::writeTagged(second, {"Some Band", "Album", "Song", "", "", ""}));
    // RunMemory lasts across files although the script is reloaded, so the second file prints #2;
    // both files fetch the same URL, so the second answer is the kept copy: one server request and
    // one "(cached)" line in the output.
    const QString script = writeScript("memory.als",
                                       "Function GetTagInfo(p, a, b, t)\n"
                                       "  RunMemory(\"calls\") = RunMemory(\"calls\") + 1\n"
                                       "  page = Net.OpenURL(\"%SERVER%/search?q=\" & Escape(a))\n"
                                       "  GetTagInfo = Array(\"True\", a, b, t & \" #\" & RunMemory(\"calls\"))\n"
                                       "End Function\n");

    const ToolRun run = runTool({"--files", script, first, second});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Title: Song #1\n"), qPrintable(run.out));
    QVERIFY2(run.out.contains("Title: Song #2\n"), qPrintable(run.out));
    QCOMPARE(run.out.count(m_server->address("/search?q=Some%20Band") + " (cached)"), 1);
    QCOMPARE(m_server->requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestCScriptTool)
#include "test_cscript_tool.moc"
