/*
 * Tests for the confirm step of the review window. Each case builds a ReviewFixture, loads
 * looked-up tags with addLookedUp, enters step 4 with goTo, and then drives the changed-files
 * list, the edit boxes, the play picture and the More fields window with mouse and keyboard. Each
 * result is checked both on the widgets and in the window's file table, whose rows hold each
 * file's new tag, so a test can tell a value that is only shown from an edit that is stored. Row
 * numbers given to clickRow and returned by SelectedConfirmItems count list rows from 1.
 */
#include "ReviewFixture.h"

#include "apply/MassTagging.h"
#include "ui/MoreFieldsDialog.h"
#include "ui/MoreFieldsList.h"

#include <QHeaderView>
#include <QLabel>

// Page 4 in the real window: the list of changed files, the boxes for one or
// several selected files, edits, the album-art preview and the play picture.
class TestConfirmPage : public QObject
{
    Q_OBJECT
private slots:
    void listsChangedFilesTickedWithFirstShown();
    void noChangedFileLeavesBoxesAlone();
    void selectionFillsBoxes_data();
    void selectionFillsBoxes();
    void typingStoresIntoEverySelectedFile();
    void clickingTheSelectedRowAgainKeepsTyping();
    void clearedSelectionStoresNothing();
    void reenteringTicksAgainAndKeepsEdits();
    void playPicturePlaysTheCurrentRow();
    void moreFieldsShowTheSelectionAndTakeEdits();
    void cellsShowNewValuesAndMarkChanges();
    void editsShowInTheListAtOnce();
    void headerClickSortsAndKeepsSelection();
};

namespace {

// Fields run artist, album, title, track, genre, year. Empty entries carry no looked-up change, so
// only files 0, 2 and 4 are listed, as list rows 1, 2 and 3. File 2's album differs from the
// others only in letter case.
const QList<TagFields> fiveFilesThreeChanged{
    {"Same", "Album", "One", "1", "Rock", "2001"},
    {},
    {"Same", "album", "Two", "2", "Rock", "2001"},
    {},
    {"Same", "Album", "Three", "3", "Rock", "2001"},
};

} // namespace

void TestConfirmPage::listsChangedFilesTickedWithFirstShown()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    // Album art for file 0 only, so the preview has a picture only while list row 1 alone is
    // shown.
    ApplyTestFiles::addAlbumArt(f.window->tempFolderPath(), 0);
    f.goTo(4);

    QTreeWidget *list = f.list();
    QCOMPARE(list->topLevelItemCount(), 3);
    const QStringList names{"song 0.mp3", "song 2.mp3", "song 4.mp3"};
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QCOMPARE(item->text(0), names.at(i));
        QCOMPARE(item->checkState(0), Qt::Checked);
        // The tag that will be written (the cell marks are checked below).
        QCOMPARE(item->text(1), QStringLiteral("Same"));
        QCOMPARE(item->text(5), QStringLiteral("Rock"));
    }
    // On entering the page the first row is selected, and the boxes show file 0's new tag.
    QCOMPARE(f.review->confirmPage().SelectedConfirmItems(), QList<int>{1});
    QCOMPARE(f.boxTexts(), (QStringList{"Same", "Album", "One", "1", "Rock", "2001"}));
    QVERIFY(!f.window->confirmPage->imgStep[4]->pixmap().isNull());
}

void TestConfirmPage::noChangedFileLeavesBoxesAlone()
{
    ReviewFixture f;
    f.addLookedUp({{}, {}});
    f.box(1)->setText("shown before");
    f.goTo(4);

    QCOMPARE(f.list()->topLevelItemCount(), 0);
    // With an empty list the selection reports {0}, meaning nothing is selected. The boxes are not
    // refilled, and a keystroke stores into no file.
    QCOMPARE(f.review->confirmPage().SelectedConfirmItems(), QList<int>{0});
    QCOMPARE(f.box(1)->text(), QStringLiteral("shown before"));
    QTest::keyClicks(f.box(1), "x");
    for (const FileRow &row : f.window->fileTable().rows())
        QVERIFY(row.newTag.isEmpty());
}

void TestConfirmPage::selectionFillsBoxes_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("picture");
    // Placeholder a box shows when the selected files disagree in that field.
    const QString many = MassTagging::MultipleValues;
    QTest::newRow("one row with art") << QList<int>{1} << QStringList{"Same", "Album", "One", "1", "Rock", "2001"} << true;
    QTest::newRow("one row without art") << QList<int>{2} << QStringList{"Same", "album", "Two", "2", "Rock", "2001"} << false;
    QTest::newRow("three rows") << QList<int>{1, 2, 3} << QStringList{"Same", many, many, many, "Rock", "2001"} << false;
    // Rows 1 and 2 hold "Album" and "album", yet the album box shows the placeholder, so values
    // are compared with letter case.
    QTest::newRow("letter case differs") << QList<int>{1, 2} << QStringList{"Same", many, many, many, "Rock", "2001"} << false;
    // Files 4 and 0 share "Album", so only title and track differ. Listing row 3 first shows that
    // click order does not matter.
    QTest::newRow("same album") << QList<int>{3, 1} << QStringList{"Same", "Album", many, many, "Rock", "2001"} << false;
}

void TestConfirmPage::selectionFillsBoxes()
{
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, texts);
    QFETCH(bool, picture);
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    ApplyTestFiles::addAlbumArt(f.window->tempFolderPath(), 0);
    f.goTo(4);
    f.clickRow(3); // leave row 1 first, so that every case is a change

    // A plain click replaces the selection; Ctrl-clicks add the remaining rows.
    f.clickRow(rows.first());
    for (int row : rows.mid(1))
        f.clickRow(row, Qt::ControlModifier);

    QCOMPARE(f.boxTexts(), texts);
    // True only for the "one row with art" case, where list row 1 (file 0) is the whole selection.
    QCOMPARE(!f.window->confirmPage->imgStep[4]->pixmap().isNull(), picture);
    // Showing values is no edit.
    QCOMPARE(f.window->fileTable().row(2).newTag.album, QStringLiteral("album"));
}

void TestConfirmPage::typingStoresIntoEverySelectedFile()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    f.clickRow(1);
    f.clickRow(2, Qt::ControlModifier);
    // Files 0 and 2 have different titles, "One" and "Two".
    QCOMPARE(f.box(3)->text(), MassTagging::MultipleValues);

    // Selecting all first makes the typed text replace the placeholder instead of appending to it.
    f.box(3)->selectAll();
    QTest::keyClicks(f.box(3), "Shared");

    const FileTable &table = f.window->fileTable();
    // Only the title is shared. Each file keeps its own album and track, so the placeholders in
    // the other boxes are never written.
    QCOMPARE(table.row(0).newTag, (TagFields{"Same", "Album", "Shared", "1", "Rock", "2001"}));
    QCOMPARE(table.row(2).newTag, (TagFields{"Same", "album", "Shared", "2", "Rock", "2001"}));
    QCOMPARE(table.row(4).newTag.title, QStringLiteral("Three"));
}

void TestConfirmPage::clickingTheSelectedRowAgainKeepsTyping()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    f.clickRow(2);
    f.box(1)->selectAll();
    QTest::keyClicks(f.box(1), "Typed");

    // Clicking the row that is already selected must not refill the box. The caret stays at the
    // end, so the next keys append and give "TypedMore".
    f.clickRow(2);
    QCOMPARE(f.box(1)->text(), QStringLiteral("Typed"));
    QTest::keyClicks(f.box(1), "More");
    QCOMPARE(f.window->fileTable().row(2).newTag.artist, QStringLiteral("TypedMore"));
    QCOMPARE(f.window->fileTable().row(0).newTag.artist, QStringLiteral("Same"));
}

void TestConfirmPage::clearedSelectionStoresNothing()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    QTreeWidget *list = f.list();
    // Below the last row is empty space.
    const QRect last = list->visualItemRect(list->topLevelItem(2));
    // A click 20 pixels below the last row lands on empty viewport space and clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));

    QCOMPARE(f.review->confirmPage().SelectedConfirmItems(), QList<int>{0});
    QCOMPARE(f.box(3)->text(), QStringLiteral("One"));
    QTest::keyClicks(f.box(3), "x");
    // The box keeps file 0's old text, but with no selection the typed "x" reaches no file.
    QCOMPARE(f.window->fileTable().row(0).newTag.title, QStringLiteral("One"));
}

void TestConfirmPage::reenteringTicksAgainAndKeepsEdits()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    // Unticks list row 2 (file 2) before the round trip, to show that re-entering ticks it again.
    f.list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    f.clickRow(2);
    f.box(2)->selectAll();
    QTest::keyClicks(f.box(2), "Edited");

    // Leaving and returning rebuilds the page: ticks and the selection are reset, while stored
    // edits in the file table survive.
    f.click(NavigationBar::Next);
    f.click(NavigationBar::Back);

    QCOMPARE(f.window->CurrentStep(), 4);
    QCOMPARE(f.list()->topLevelItem(1)->checkState(0), Qt::Checked);
    QCOMPARE(f.window->fileTable().row(2).newTag.album, QStringLiteral("Edited"));
    // Row 1 is shown afresh.
    QCOMPARE(f.review->confirmPage().SelectedConfirmItems(), QList<int>{1});
    QCOMPARE(f.boxTexts(), (QStringList{"Same", "Album", "One", "1", "Rock", "2001"}));

    // Row 1 was the selection when the page was left; its file's tag changed
    // meanwhile (as a new lookup does), and the boxes show the new value.
    f.click(NavigationBar::Next);
    // Changes file 0's new title while the page is away. On return the boxes are refilled from the
    // table, not from what they showed before.
    f.window->fileTable().setNewField(0, TagFields::Title, "Looked up again");
    f.click(NavigationBar::Back);
    QCOMPARE(f.box(3)->text(), QStringLiteral("Looked up again"));
}

void TestConfirmPage::playPicturePlaysTheCurrentRow()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    f.clickRow(1);
    // Row 3 is clicked last, so it is the current row even though row 1 is also selected.
    f.clickRow(3, Qt::ControlModifier);

    QTest::mouseClick(f.window->confirmPage->imgPlay[1], Qt::LeftButton);
    // The play picture plays file 4, the file behind the current row, not the first selected file.
    QCOMPARE(f.desktop.played, QStringList{f.window->fileTable().row(4).path});

    f.list()->clear();
    // With the list cleared there is no current row, so the click plays nothing and the count
    // stays at 1.
    QTest::mouseClick(f.window->confirmPage->imgPlay[1], Qt::LeftButton);
    QCOMPARE(f.desktop.played.size(), 1);
}

// The "More fields" window: current and new values of the selected files,
// "(multiple values)" where they differ, an edit going to every selected file.
void TestConfirmPage::moreFieldsShowTheSelectionAndTakeEdits()
{
    ReviewFixture f;
    QList<TagFields> tags = fiveFilesThreeChanged;
    // Only files 0 and 2 have a discnumber, and file 4's album artist differs. This makes the
    // fields agree or disagree depending on which rows are selected.
    tags[0].extra = {{"albumartist", "VA"}, {"discnumber", "1"}};
    tags[2].extra = {{"albumartist", "VA"}, {"discnumber", "2"}};
    tags[4].extra = {{"albumartist", "Other"}};
    f.addLookedUp(tags);
    f.goTo(4);
    ConfirmPage &page = *f.window->confirmPage;
    QVERIFY(!page.moreFieldsWindow->isVisible());
    QTest::mouseClick(page.cmdMoreFields, Qt::LeftButton);
    QVERIFY(page.moreFieldsWindow->isVisible());
    MoreFieldsList *list = page.moreFields;
    QCOMPARE(list->topLevelItem(0)->text(MoreFieldsList::NameColumn), QStringLiteral("albumartist"));
    // The name column carries no check-state data, so the rows have no tick boxes.
    QVERIFY(!list->topLevelItem(0)->data(MoreFieldsList::NameColumn, Qt::CheckStateRole).isValid());

    QCOMPARE(list->newText("albumartist"), QStringLiteral("VA"));
    QCOMPARE(list->newText("discnumber"), QStringLiteral("1"));
    f.clickRow(2, Qt::ControlModifier);
    QCOMPARE(list->newText("albumartist"), QStringLiteral("VA"));
    QCOMPARE(list->newText("discnumber"), MassTagging::MultipleValues);
    // A field that none of the selected files has gives an empty text.
    QCOMPARE(list->newText("label"), QString());
    f.clickRow(3, Qt::ControlModifier);
    QCOMPARE(list->newText("albumartist"), MassTagging::MultipleValues);

    // Rows 1 and 3 selected; the user types a new album artist.
    f.clickRow(2, Qt::ControlModifier);
    // Setting the new-value cell stores the value at once into each selected file, here files 0
    // and 4.
    list->itemFor("albumartist")->setText(MoreFieldsList::NewColumn, "Various Artists");
    const FileTable &table = f.window->fileTable();
    QCOMPARE(table.row(0).newTag.extra.value("albumartist"), QStringLiteral("Various Artists"));
    QCOMPARE(table.row(4).newTag.extra.value("albumartist"), QStringLiteral("Various Artists"));
    QCOMPARE(table.row(2).newTag.extra.value("albumartist"), QStringLiteral("VA"));
    QCOMPARE(table.row(0).newTag.extra.value("discnumber"), QStringLiteral("1")); // the others stay
    // Editing one field adds no other field to a file that lacked it.
    QVERIFY(!table.row(4).newTag.extra.contains("discnumber"));
}

void TestConfirmPage::cellsShowNewValuesAndMarkChanges()
{
    ReviewFixture f;
    // Listed as {"Old", "Listed", "Song 0", "1", "Pop", "1990"}.
    f.addLookedUp({{"Old", "New Album", "Song 0", "1", "", "1990"}});
    f.goTo(4);

    const QTreeWidgetItem *item = f.list()->topLevelItem(0);
    struct Cell
    {
        int column;
        QString shown;
        bool marked;
        QString tip;
    };
    // Column 0 is the file name. A cell is bold, has a background and gets a "Now:" tooltip only
    // when the new value differs from the listed one. The empty genre is marked because it
    // replaces "Pop".
    const QList<Cell> cells{{1, "Old", false, ""},          {2, "New Album", true, "Now: Listed"},
                            {3, "Song 0", false, ""},       {4, "1", false, ""},
                            {5, "", true, "Now: Pop"},      {6, "1990", false, ""}};
    for (const Cell &cell : cells) {
        QCOMPARE(item->text(cell.column), cell.shown);
        QCOMPARE(item->font(cell.column).bold(), cell.marked);
        QCOMPARE(item->background(cell.column).style() != Qt::NoBrush, cell.marked);
        QCOMPARE(item->toolTip(cell.column), cell.tip);
    }
}

void TestConfirmPage::editsShowInTheListAtOnce()
{
    ReviewFixture f;
    f.addLookedUp(fiveFilesThreeChanged);
    f.goTo(4);
    f.clickRow(1);
    f.clickRow(3, Qt::ControlModifier);
    f.box(3)->selectAll();
    QTest::keyClicks(f.box(3), "Edited");

    // List rows 0 and 2 hold files 0 and 4, the two selected files. Row 1 (file 2) was not
    // selected and keeps "Two".
    for (int row : {0, 2}) {
        QCOMPARE(f.list()->topLevelItem(row)->text(3), QStringLiteral("Edited"));
        QVERIFY(f.list()->topLevelItem(row)->font(3).bold());
    }
    QCOMPARE(f.list()->topLevelItem(1)->text(3), QStringLiteral("Two"));
}

void TestConfirmPage::headerClickSortsAndKeepsSelection()
{
    ReviewFixture f;
    // Mixed letter case in artist and track numbers of different length make the sort order show
    // whether sorting is by text or by value.
    f.addLookedUp({{"B", "x", "t", "10", "", ""}, {"a", "x", "t", "9", "", ""}, {"C", "x", "t", "100", "", ""}});
    f.goTo(4);
    // List row 2 is file 1, with artist "a" and track 9.
    f.clickRow(2); // "a", track 9
    QHeaderView *header = f.list()->header();
    auto clickHeader = [&](int column) {
        // Clicks the middle of the section, so the click hits that column and not its neighbour.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    auto shownColumn = [&](int column) {
        QStringList texts;
        for (int row = 0; row < f.list()->topLevelItemCount(); ++row)
            texts.append(f.list()->topLevelItem(row)->text(column));
        return texts;
    };

    clickHeader(4); // Track: numbers by value
    // A plain text sort would give "10", "100", "9".
    QCOMPARE(shownColumn(4), (QStringList{"9", "10", "100"}));
    clickHeader(4); // again: reversed
    QCOMPARE(shownColumn(4), (QStringList{"100", "10", "9"}));
    clickHeader(1); // Artist: letter case does not count
    QCOMPARE(shownColumn(1), (QStringList{"a", "B", "C"}));

    // The same file stays selected, and the boxes show it still.
    QCOMPARE(f.review->confirmPage().SelectedConfirmItems(), QList<int>{1});
    // After three sorts file 1 is the top list row, yet the selection reports the file that was
    // selected before.
    QCOMPARE(f.box(1)->text(), QStringLiteral("a"));
    // Typing goes to that file, not to the one now at its old row number.
    f.box(6)->setFocus();
    QTest::keyClicks(f.box(6), "2024");
    // The year goes to file 1. File 0 ("B") was the top row before sorting and stays untouched.
    QCOMPARE(f.window->fileTable().row(1).newTag.year, QStringLiteral("2024"));
    QVERIFY(f.window->fileTable().row(0).newTag.year.isEmpty());
}

// Builds a main function that creates the application object and runs every private slot above as
// a test.
QTEST_MAIN(TestConfirmPage)
#include "test_confirm_page.moc"
