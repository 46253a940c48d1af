/*
 * Drives page 1 of the wizard through a WizardFixture. Each slot builds a fresh window with its
 * own temporary folder, fakes the user's choices through the scripted dialogs or by sending
 * drag-and-drop events, and waits for the background file adder to go idle. It then checks the
 * list's model, the file table behind it, the message boxes shown and the Next button. The view's
 * model shows what the user sees, while fileTable() keeps the order in which files were added, so
 * the two can be compared after a sort. One slot calls the message builder of FilesPageController
 * directly.
 */
#include "WizardFixture.h"

#include "ui/FileListView.h"
#include "ui/FilesPageController.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>

class FilesPageTest : public QObject
{
    Q_OBJECT

private:
    // Sends a drag-enter and then a drop to the target's centre, carrying the paths as local-file
    // URLs. The enter must be accepted, because a widget that ignores it would not get the drop in
    // a real drag.
    static void drop(QWidget *target, const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }

private slots:
    void addListsTheChosenFilesWithTheirTags()
    {
        WizardFixture fixture;
        // The tag fields follow the column order after Filename (artist, album, title, track,
        // genre, year), as the expected first row shows.
        const QString first =
            fixture.makeMp3(QStringLiteral("one.mp3"), {"Abba", "Arrival", "Money", "3", "Pop", "1976"});
        // Cyrillic tags with an empty track, genre and year check that non-Latin text reaches the
        // model unchanged.
        const QString second = fixture.makeMp3(QStringLiteral("two.mp3"),
                                               {"Кино", "Группа крови", "Война", "", "", ""});
        QVERIFY(fixture.addFiles({first, second}));

        // One click opens the files dialog only once, even though it returns two paths.
        QCOMPARE(fixture.dialogs.filesDialogOpened, 1);
        const QAbstractItemModel *model = fixture.window->filesPage->lvFiles->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 7);
        const QStringList headers{"Filename", "Artist", "Album", "Title", "Track", "Genre", "Year"};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), headers[column]);
        const QStringList firstRow{"one.mp3", "Abba", "Arrival", "Money", "3", "Pop", "1976"};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(model->index(0, column).data().toString(), firstRow[column]);
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Кино"));

        // With files listed, Next goes on.
        fixture.click(NavigationBar::Next);
        QCOMPARE(fixture.window->CurrentStep(), 2);
    }

    void cancelledDialogsAddNothing()
    {
        WizardFixture fixture;
        // Neither filesToChoose nor folderToChoose is set here, so each dialog opens once and
        // nothing comes back to add.
        fixture.window->filesPage->cmdAdd->click();
        fixture.window->filesPage->cmdAddFolder->click();
        QVERIFY(fixture.waitForAdding());
        QCOMPARE(fixture.dialogs.filesDialogOpened, 1);
        QCOMPARE(fixture.dialogs.folderDialogOpened, 1);
        QVERIFY(fixture.window->fileTable().isEmpty());
        QVERIFY(fixture.window->cmdNav[NavigationBar::Next]->isEnabled());
    }

    void aPathListedInAnotherLetterCaseIsNotAddedAgain()
    {
        WizardFixture fixture;
        // On a case-sensitive file system these are two files. The second add offers both the
        // upper-case one and the already listed lower-case one, and the expected list shows that
        // both are skipped.
        const QString lower = fixture.makeMp3(QStringLiteral("song.mp3"));
        const QString upper = fixture.makeMp3(QStringLiteral("SONG.MP3"));
        QVERIFY(fixture.addFiles({lower}));
        QVERIFY(fixture.addFiles({upper, lower}));
        QCOMPARE(fixture.listedNames(), QStringList{"song.mp3"});
    }

    void addFolderTakesTheWholeTreeAndShowsItIsWorking()
    {
        WizardFixture fixture;
        fixture.makeMp3(QStringLiteral("tree/b.mp3"));
        fixture.makeMp3(QStringLiteral("tree/a/inner.mp3"));
        fixture.makeMp3(QStringLiteral("tree/a/deeper/deepest.mp3"));
        // A file under a dot-folder and a non-MP3 file are in the tree but must not be listed.
        fixture.makeMp3(QStringLiteral("tree/.hidden/secret.mp3"));
        fixture.makeMp3(QStringLiteral("tree/notes.txt"));
        fixture.dialogs.folderToChoose = fixture.dir.filePath(QStringLiteral("tree"));

        FilesPage &page = *fixture.window->filesPage;
        page.cmdAddFolder->click();
        // On a small tree the adder may finish before this check, so the busy bar and the disabled
        // Next button are checked only while it is still busy.
        if (fixture.window->fileAdder().isBusy()) {
            QVERIFY(page.busyBar->isVisible());
            QVERIFY(!fixture.window->cmdNav[NavigationBar::Next]->isEnabled());
        }
        QVERIFY(fixture.waitForAdding());

        // The expected order is the folder's own file, then the subfolder's file, then the one
        // nested deeper.
        QCOMPARE(fixture.listedNames(),
                 (QStringList{"b.mp3", "inner.mp3", "deepest.mp3"}));
        QVERIFY(!page.busyBar->isVisible());
        QVERIFY(!page.busyText->isVisible());
        QVERIFY(fixture.window->cmdNav[NavigationBar::Next]->isEnabled());
    }

    // Entries whose names are not valid UTF-8 cannot be read through Qt;
    // Add Folder names them in one message instead of passing over them.
    void addFolderNamesWhatItCouldNotAdd()
    {
        WizardFixture fixture;
        const QString tree = fixture.dir.filePath(QStringLiteral("tree"));
        fixture.makeMp3(QStringLiteral("tree/good.mp3"));
        fixture.makeMp3(QStringLiteral("tree/sub/inner.mp3"));
        fixture.makeMp3(QStringLiteral("tree/latin1.mp3"));
        QVERIFY(WizardFixture::renameToRawName(tree, "latin1.mp3", "Beyonc\xe9.mp3"));
        fixture.makeMp3(QStringLiteral("tree/hidden.mp3"));
        QVERIFY(WizardFixture::renameToRawName(tree, "hidden.mp3", ".hidd\xe9n.mp3"));
        fixture.makeMp3(QStringLiteral("tree/notes.txt"));
        QVERIFY(WizardFixture::renameToRawName(tree, "notes.txt", "not\xe9s.txt"));
        // Renaming the folder sub makes the whole folder unreadable, so its inner.mp3 is never
        // listed.
        QVERIFY(WizardFixture::renameToRawName(tree, "sub", "Caf\xe9"));

        fixture.dialogs.folderToChoose = tree;
        fixture.window->filesPage->cmdAddFolder->click();
        QVERIFY(fixture.waitForAdding());
        QCOMPARE(fixture.listedNames(), QStringList{"good.mp3"});
        // The wait retries until the box appears. The count of 2 covers the file and the folder,
        // which is shown with a trailing slash, and the bad byte appears as U+FFFD. The dot-named
        // entry and the .txt entry are not mentioned.
        QTRY_COMPARE(fixture.boxes.shown.size(), 1);
        QCOMPARE(fixture.boxes.shown[0].text,
                 QString("2 files could not be added because their names are not valid UTF-8:\n"
                         + tree + QString::fromUtf8("/Beyonc\uFFFD.mp3\n")
                         + tree + QString::fromUtf8("/Caf\uFFFD/")));
    }

    void longListOfUndecodableNamesIsCut()
    {
        QStringList paths;
        for (int i = 0; i < 23; ++i)
            paths.append(QString("/m/%1.mp3").arg(i));
        // With 23 paths the message has 22 lines: the heading, the first 20 paths at indices 1 to
        // 20 (ending with /m/19.mp3), and a line counting the 3 left out.
        const QStringList lines = FilesPageController::undecodableNamesMessage(paths).split('\n');
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.first(), QString("23 files could not be added because their names are not valid UTF-8:"));
        QCOMPARE(lines[20], QString("/m/19.mp3"));
        QCOMPARE(lines.last(), QString("... and 3 more"));
        // A single path switches the heading to the singular wording.
        QCOMPARE(FilesPageController::undecodableNamesMessage({"/m/x.mp3"}).split('\n').first(),
                 QString("1 file could not be added because its name is not valid UTF-8:"));
    }

    void dropsTakeOnlyMp3Files_data()
    {
        // Runs the drop test twice, once onto the list and once onto the window itself.
        QTest::addColumn<bool>("onTheList");
        QTest::newRow("on the list") << true;
        QTest::newRow("on the window") << false;
    }

    void dropsTakeOnlyMp3Files()
    {
        QFETCH(bool, onTheList);
        WizardFixture fixture;
        // audio.wav holds MP3 data but is refused for its extension, while the three accepted
        // names differ only in the case of their extension. The last entry is cut down to the
        // folder that holds inside.mp3, and the expected list shows that a drop does not open it.
        const QStringList dropped{
            fixture.makeMp3(QStringLiteral("lower.mp3")),
            fixture.makeMp3(QStringLiteral("UPPER.MP3")),
            fixture.makeMp3(QStringLiteral("mixed.Mp3")),
            fixture.makeMp3(QStringLiteral("audio.wav")),
            fixture.makeMp3(QStringLiteral("folder/inside.mp3")).section(QLatin1Char('/'), 0, -2),
        };
        // Drag events on an item view go to its viewport, not to the view widget.
        QWidget *target = onTheList ? fixture.window->filesPage->lvFiles->viewport()
                                    : static_cast<QWidget *>(fixture.window.get());
        drop(target, dropped);
        QVERIFY(fixture.waitForAdding());

        QCOMPARE(fixture.listedNames(),
                 (QStringList{"lower.mp3", "UPPER.MP3", "mixed.Mp3"}));
    }

    void dropsOnLaterPagesAreTakenWithoutTouchingTheButtons()
    {
        WizardFixture fixture;
        // goTo adds goto.mp3 first, so the dropped file makes a count of 2.
        fixture.goTo(6);
        drop(fixture.window.get(), {fixture.makeMp3(QStringLiteral("late.mp3"))});
        QVERIFY(fixture.waitForAdding());
        QCOMPARE(fixture.window->fileTable().count(), 2);
        // After the adding finishes, Next must still be disabled at this step.
        QVERIFY(!fixture.window->cmdNav[NavigationBar::Next]->isEnabled());
    }

    void removeTakesTheSelectedRows_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("remaining");
        // The none row checks that Remove with nothing selected deletes nothing; the other rows
        // cover a single row, separate rows, adjacent rows and all rows.
        QTest::newRow("none") << QList<int>{} << QStringList{"0.mp3", "1.mp3", "2.mp3", "3.mp3"};
        QTest::newRow("one") << QList<int>{0} << QStringList{"1.mp3", "2.mp3", "3.mp3"};
        QTest::newRow("apart") << QList<int>{1, 3} << QStringList{"0.mp3", "2.mp3"};
        QTest::newRow("together") << QList<int>{1, 2} << QStringList{"0.mp3", "3.mp3"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QStringList{};
    }

    void removeTakesTheSelectedRows()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, remaining);
        WizardFixture fixture;
        QStringList paths;
        for (int index = 0; index < 4; ++index)
            paths.append(fixture.makeMp3(QStringLiteral("%1.mp3").arg(index)));
        QVERIFY(fixture.addFiles(paths));

        FileListView *list = fixture.window->filesPage->lvFiles;
        // Select combined with Rows adds each whole row without clearing the rows selected before
        // it.
        for (int row : selected)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        fixture.window->filesPage->cmdRemove->click();

        QCOMPARE(fixture.listedNames(), remaining);
        // The table behind the model must shrink by the same count.
        QCOMPARE(fixture.window->fileTable().count(), remaining.size());
    }

    void headerClickSortsAndRemoveTakesTheRowsShown()
    {
        WizardFixture fixture;
        QStringList paths;
        for (const char *name : {"10.mp3", "b.mp3", "9.mp3", "A.mp3"})
            paths.append(fixture.makeMp3(QString::fromLatin1(name)));
        QVERIFY(fixture.addFiles(paths));
        FileListView *list = fixture.window->filesPage->lvFiles;
        QHeaderView *header = list->header();
        auto clickHeader = [header](int column) {
            // Clicks the middle of the column's section so that the hit lands on that header.
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        QCOMPARE(fixture.listedNames(), (QStringList{"10.mp3", "b.mp3", "9.mp3", "A.mp3"}));

        clickHeader(0);
        // The first click sorts ascending, with numbers by value and letters ignoring case (9
        // before 10, A before b); the second click reverses that order.
        QCOMPARE(fixture.listedNames(), (QStringList{"9.mp3", "10.mp3", "A.mp3", "b.mp3"}));
        clickHeader(0);
        QCOMPARE(fixture.listedNames(), (QStringList{"b.mp3", "A.mp3", "10.mp3", "9.mp3"}));

        // The selection follows the files through a sort.
        list->selectionModel()->select(list->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Row 1 of the descending list is A.mp3. Back in ascending order it sits in row 2 and must
        // still be the selected one.
        clickHeader(0);
        QCOMPARE(list->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("A.mp3"));

        // Remove takes the file selected, wherever its table row is.
        fixture.window->filesPage->cmdRemove->click();
        QCOMPARE(fixture.listedNames(), (QStringList{"9.mp3", "10.mp3", "b.mp3"}));
        QStringList tablePaths;
        for (const FileRow &row : fixture.window->fileTable().rows())
            tablePaths.append(QFileInfo(row.path).fileName());
        // The table keeps the adding order 10, b, 9 with A removed, so sorting changed only the
        // view.
        QCOMPARE(tablePaths, (QStringList{"10.mp3", "b.mp3", "9.mp3"}));
    }
};

// QTEST_MAIN builds the application and runs every private slot, feeding the rows of each _data
// slot to the test of the same name.
QTEST_MAIN(FilesPageTest)
#include "test_files_page.moc"
