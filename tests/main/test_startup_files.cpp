/*
 * Drives StartupFiles against the real wizard window built by WizardFixture. Each test makes MP3
 * files and other paths under the fixture's folder and passes an argument list to open, as the
 * program does at start. It then waits for the window's file adder and reads the listed names, the
 * file table and the message boxes that the fixture records. Together the tests fix the listing
 * order, how relative paths resolve, and the single information box. That box names each argument
 * passed over with its reason, lists at most 20, and ends with a count of the rest.
 */
#include "ui/WizardFixture.h"

#include "main/StartupFiles.h"
#include "ui/FileListView.h"
#include "ui/FilesPageController.h"

#include <QFile>

// What the program opens when started with files and folders (its command
// line, "Open With" in a file manager), on the real window.
class StartupFilesTest : public QObject
{
    Q_OBJECT

private:
    static void writeText(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Opens `arguments` as the program does at start and waits until the
    // reading is done and a report, if any, has been shown.
    static void open(WizardFixture &fixture, StartupFiles &startup, const QStringList &arguments)
    {
        // The box, if any, comes only after the adding is done, so the wait is needed before the
        // short event-loop pause.
        startup.open(arguments);
        QVERIFY(fixture.waitForAdding());
        QTest::qWait(50); // a report is shown from the event loop
    }

private slots:
    void filesAndFoldersAreListedInTheOrderGiven()
    {
        WizardFixture fixture;
        const QString first = fixture.makeMp3(QStringLiteral("first.mp3"));
        fixture.makeMp3(QStringLiteral("album/b.mp3"));
        fixture.makeMp3(QStringLiteral("album/A.MP3"));
        fixture.makeMp3(QStringLiteral("album/disc 2/c.mp3"));
        const QString last = fixture.makeMp3(QStringLiteral("last.mp3"));

        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        // A folder argument's contents take the folder's place between the two single files,
        // including the file in its subfolder.
        open(fixture, startup, {first, fixture.dir.filePath(QStringLiteral("album")) + "/", last});

        QCOMPARE(fixture.listedNames(),
                 (QStringList{"first.mp3", "A.MP3", "b.mp3", "c.mp3", "last.mp3"}));
        QCOMPARE(fixture.window->fileTable().row(1).path,
                 fixture.dir.filePath(QStringLiteral("album/A.MP3")));
        // The window stays on step 1. No box is shown, because every argument was an MP3 file or a
        // folder.
        QCOMPARE(fixture.window->CurrentStep(), 1);
        QVERIFY(fixture.boxes.shown.isEmpty());
    }

    void relativePathsAreTakenFromTheCurrentFolder()
    {
        WizardFixture fixture;
        fixture.makeMp3(QStringLiteral("here/song.mp3"));
        fixture.makeMp3(QStringLiteral("here/sub/deep.mp3"));
        const QString previous = QDir::currentPath();
        // Relative arguments are read against this folder. It is restored straight after open and
        // before the wait, which shows that open resolves paths as soon as it is called.
        QVERIFY(QDir::setCurrent(fixture.dir.filePath(QStringLiteral("here"))));

        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        // "./sub/../sub" must resolve to the sub folder, so deep.mp3 is listed with its plain
        // absolute path.
        startup.open({QStringLiteral("song.mp3"), QStringLiteral("./sub/../sub")});
        QDir::setCurrent(previous);
        QVERIFY(fixture.waitForAdding());

        QCOMPARE(fixture.window->fileTable().row(0).path,
                 fixture.dir.filePath(QStringLiteral("here/song.mp3")));
        QCOMPARE(fixture.window->fileTable().row(1).path,
                 fixture.dir.filePath(QStringLiteral("here/sub/deep.mp3")));
    }

    // Everything that is not an MP3 file or a folder is named in one box,
    // with why, after the files that are MP3 files have been listed.
    void whatIsPassedOverIsListedInOneBox()
    {
        WizardFixture fixture;
        const QString song = fixture.makeMp3(QStringLiteral("song.mp3"));
        const QString text = fixture.dir.filePath(QStringLiteral("notes.txt"));
        writeText(text, "not music\n");
        const QString fake = fixture.dir.filePath(QStringLiteral("fake.mp3"));
        // fake.mp3 has the right extension but 4096 'x' bytes, so its content is what gets it
        // reported as not an MP3 file.
        writeText(fake, QByteArray(4096, 'x'));
        const QString missing = fixture.dir.filePath(QStringLiteral("missing.mp3"));

        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        // /dev/null exists but is neither a regular file nor a folder. The empty argument is
        // reported as "" not found.
        open(fixture, startup,
             {text, song, missing, QStringLiteral("/dev/null"), fake, QString()});

        QCOMPARE(fixture.listedNames(), QStringList{"song.mp3"});
        QCOMPARE(fixture.boxes.shown.size(), 1);
        const RecordingMessageBoxes::Box &box = fixture.boxes.shown.first();
        QCOMPARE(box.kind, RecordingMessageBoxes::Box::Kind::Information);
        QCOMPARE(box.title, QStringLiteral("Vodovev"));
        const QStringList expectedLines{
            missing + " (not found)",
            "/dev/null (not a file or folder)",
            "\"\" (not found)",
            text + " (not an MP3 file)",
            fake + " (not an MP3 file)",
        };
        // Each expected line is looked up in the split text, so the order of lines in the box is
        // not checked.
        for (const QString &line : expectedLines)
            QVERIFY2(box.text.split('\n').contains(line), qPrintable(box.text));
        // The MP3 file that was listed must not appear in the box.
        QVERIFY(!box.text.contains(song));
    }

    // A folder with a name that cannot be added and a file that is no MP3
    // file: one box names both, not a box for each at once.
    void undecodableNamesShareTheOneBox()
    {
        WizardFixture fixture;
        const QString tree = fixture.dir.filePath(QStringLiteral("tree"));
        fixture.makeMp3(QStringLiteral("tree/good.mp3"));
        fixture.makeMp3(QStringLiteral("tree/latin1.mp3"));
        // Renames the file to a raw byte name that is not valid UTF-8. The box shows it with
        // U+FFFD in place of the byte that could not be decoded.
        QVERIFY(WizardFixture::renameToRawName(tree, "latin1.mp3", "Beyonc\xe9.mp3"));
        const QString text = fixture.dir.filePath(QStringLiteral("notes.txt"));
        writeText(text, "not music\n");

        WizardWindow &window = *fixture.window;
        // The callback tells the files page controller to hold back its own report of such names
        // while startup reports them. Without it, two boxes would appear.
        StartupFiles startup(window.fileAdder(), fixture.boxes,
                             [&window](bool held) { window.filesController().setNamesReportedElsewhere(held); });
        open(fixture, startup, {tree, text});
        // An extra wait gives a second box time to appear before the count below.
        QTest::qWait(100);

        QCOMPARE(fixture.listedNames(), QStringList{"good.mp3"});
        QCOMPARE(fixture.boxes.shown.size(), 1);
        const QStringList lines = fixture.boxes.shown.first().text.split('\n');
        QVERIFY2(lines.contains(tree + QString::fromUtf8("/Beyonc\uFFFD.mp3 (name is not valid UTF-8)")),
                 qPrintable(fixture.boxes.shown.first().text));
        QVERIFY(lines.contains(text + " (not an MP3 file)"));

        // Later, Add Folder tells of such names in its own box again.
        fixture.dialogs.folderToChoose = tree;
        window.filesPage->cmdAddFolder->click();
        QVERIFY(fixture.waitForAdding());
        QTRY_COMPARE(fixture.boxes.shown.size(), 2);
    }

    void passedOverArgumentsAreNamedAsGiven()
    {
        WizardFixture fixture;
        writeText(fixture.dir.filePath(QStringLiteral("readme.txt")), "text");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fixture.dir.path()));

        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        // Passed-over arguments are named as they were given, not turned into absolute paths.
        startup.open({QStringLiteral("readme.txt"), QStringLiteral("gone/x.mp3")});
        QDir::setCurrent(previous);
        QVERIFY(fixture.waitForAdding());
        // QTRY is needed because the box is shown from the event loop.
        QTRY_COMPARE(fixture.boxes.shown.size(), 1);

        const QStringList lines = fixture.boxes.shown.first().text.split('\n');
        QVERIFY(lines.contains(QStringLiteral("readme.txt (not an MP3 file)")));
        QVERIFY(lines.contains(QStringLiteral("gone/x.mp3 (not found)")));
    }

    // With nothing to read at all the box still comes, once.
    void onlyMissingPathsStillGiveOneBox()
    {
        WizardFixture fixture;
        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        startup.open({QStringLiteral("/no/such/a.mp3"), QStringLiteral("/no/such/folder/")});
        QTRY_COMPARE(fixture.boxes.shown.size(), 1);
        // Waiting again and finding still one box shows that no second box follows.
        QTest::qWait(50);
        QCOMPARE(fixture.boxes.shown.size(), 1);
        QVERIFY(fixture.window->fileTable().isEmpty());
    }

    void aLongListIsCutWithACount()
    {
        WizardFixture fixture;
        QStringList arguments;
        // Of 25 missing paths, the first 20 are named and the rest are counted: 25 - 20 = 5 gives
        // "... and 5 more" at the end.
        for (int i = 1; i <= 25; ++i)
            arguments.append(QStringLiteral("/no/such/file%1.mp3").arg(i));
        StartupFiles startup(fixture.window->fileAdder(), fixture.boxes);
        startup.open(arguments);
        QTRY_COMPARE(fixture.boxes.shown.size(), 1);

        const QString text = fixture.boxes.shown.first().text;
        QVERIFY(text.contains(QStringLiteral("/no/such/file20.mp3 (not found)")));
        QVERIFY(!text.contains(QStringLiteral("/no/such/file21.mp3")));
        QVERIFY(text.endsWith(QStringLiteral("\n... and 5 more")));
    }
};

QTEST_MAIN(StartupFilesTest)
#include "test_startup_files.moc"
