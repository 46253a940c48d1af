#include "ReviewFixture.h"

#include "apply/ApplyRun.h"
#include "apply/UndoLastRun.h"
#include "filetable/write/FileIdentity.h"
#include "filetable/TagFile.h"
#include "platform/WorkTracker.h"
#include "ui/RunResultsList.h"
#include "ui/TextFitting.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Page 6 in the real window: what the apply run shows, the folder link, a
// second run, a failed move, and closing the window while the run works.
class TestFinishPage : public QObject
{
    Q_OBJECT
private slots:
    void failingRowShowsErrorForTwoSeconds();
    void linkAndSentenceOnceOverTwoRuns();
    void failedMovesInOneMessage();
    void noLinkWithoutNewPath();
    void closingDuringRunStopsBetweenFiles();
    void undoPutsTheFilesBack();
    void runAgainThatChangesNothingKeepsTheUndo();
    void undoThenRunAgainWritesTheAlbumArtAgain();
    void runWithoutJournalSaysSo();
    void longTextsAreShortenedInTheMiddle();
    void resultsListKeepsEveryFile();
};

namespace {

struct PageLook
{
    QString error;
    bool barShown = false;
    bool finishEnabled = false;
};

PageLook lookAt(ReviewFixture &f)
{
    // The whole text: a label that had to shorten it holds it as its tooltip.
    const QLabel *error = f.window->finishPage->lError;
    return {error->toolTip().isEmpty() ? error->text() : error->toolTip(), !f.window->finishPage->prog[1]->isHidden(),
            f.window->cmdNav[NavigationBar::Finish]->isEnabled()};
}

} // namespace

void TestFinishPage::failingRowShowsErrorForTwoSeconds()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "Bad", "x", "Rock", "2001"}});
    f.goTo(5);
    PageLook during;
    QTimer::singleShot(1000, f.window.get(), [&] { during = lookAt(f); });
    QElapsedTimer run;
    run.start();

    f.click(NavigationBar::Next);

    QVERIFY(run.elapsed() > FinishPageController::ErrorPauseMs);
    // The file's current path and the reason; the label breaks the lines
    // between words to fit.
    const QString expected = "Error performing selected operations on the following file:\n"
                             + f.dir.filePath("in/song 0.mp3")
                             + ": could not write the tag: the track \"x\" is not a number; "
                             + ApplyRun::NotMovedClause + "\nContinuing...";
    QCOMPARE(QString(during.error).replace('\n', ' '), QString(expected).replace('\n', ' '));
    QVERIFY(during.barShown);
    QVERIFY(!during.finishEnabled);
    const PageLook after = lookAt(f);
    QCOMPARE(after.error, QString());
    QVERIFY(!after.barShown);
    QVERIFY(after.finishEnabled);
    QCOMPARE(f.window->finishPage->lAction->text(), QString());
    // The tag could not be written, so the file was not moved either.
    QVERIFY(QFile::exists(f.dir.filePath("in/song 0.mp3")));
    QVERIFY(!QFile::exists(f.dir.filePath("music/Art/Alb/x Bad.mp3")));
}

void TestFinishPage::linkAndSentenceOnceOverTwoRuns()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "Good", "4", "Rock", "2001"}});
    const QString description = f.window->finishPage->description->text();
    f.goTo(6);
    f.click(NavigationBar::Back);
    f.click(NavigationBar::Next);

    QCOMPARE(f.window->finishPage->description->text(), description + ApplyRun::LinkSentence);
    QCOMPARE(f.window->finishPage->lLink->text(), f.dir.filePath("music") + "/");
    QCOMPARE(f.review->lastRun().filesMoved, 0);
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.window->fileTable().row(0).path, f.dir.filePath("music/Art/Alb/04 Good.mp3"));

    QTest::mouseClick(f.window->finishPage->lLink, Qt::LeftButton);
    QCOMPARE(f.desktop.opened, QStringList{f.dir.filePath("music") + "/"});
}

void TestFinishPage::noLinkWithoutNewPath()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}});
    f.window->templatesPage->chkNewPath->setChecked(false);
    f.goTo(5);
    f.click(NavigationBar::Next);

    QVERIFY(QFile::exists(f.dir.filePath("in/01 One.mp3")));
    QCOMPARE(f.window->finishPage->lLink->text(), QString());
}

void TestFinishPage::failedMovesInOneMessage()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Art", "Alb", "Two", "2", "Rock", "2001"}});
    // A file where the artist's folder should go: the tags are written, the
    // moves fail.
    QVERIFY(QDir().mkpath(f.dir.filePath("music")));
    QFile blocker(f.dir.filePath("music/Art"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.goTo(5);
    f.click(NavigationBar::Next);

    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown.first().title, QStringLiteral("Files Not Moved"));
    QVERIFY(f.boxes.shown.first().text.contains(f.dir.filePath("in/song 0.mp3")));
    QVERIFY(f.boxes.shown.first().text.contains(f.dir.filePath("in/song 1.mp3")));
    QCOMPARE(TagFile::read(f.dir.filePath("in/song 1.mp3"))->title, QStringLiteral("Two"));
}

void TestFinishPage::closingDuringRunStopsBetweenFiles()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "First", "1", "Rock", "2001"}, {"Art", "Alb", "Second", "2", "Rock", "2001"}});
    const QString second = f.window->fileTable().row(1).path;
    const QByteArray secondBefore = ApplyTestFiles::contentOf(second);
    // The first row's picture gets no name: its error pause is where the
    // window closes; the file itself is written and moved.
    ApplyTestFiles::addAlbumArt(f.window->tempFolderPath(), 0);
    f.window->templatesPage->txtAlbumArt->setText(QString());
    f.goTo(5);
    QTimer::singleShot(300, f.window.get(), [&] { f.click(NavigationBar::Cancel); });
    QElapsedTimer run;
    run.start();

    f.click(NavigationBar::Next);
    QTRY_VERIFY(!f.window->isVisible());

    QVERIFY(run.elapsed() < FinishPageController::ErrorPauseMs);
    QVERIFY(f.review->lastRun().stopped);
    // The first file was handled and moved; the second was not touched.
    QVERIFY(QFile::exists(f.dir.filePath("music/Art/Alb/01 First.mp3")));
    QCOMPARE(ApplyTestFiles::contentOf(second), secondBefore);
    QVERIFY(f.boxes.shown.isEmpty());
    QVERIFY(!f.window->work().isBusy());
    QCOMPARE(f.settings.readOptions().pathTemplate, f.dir.filePath("music") + "/%artist%/%album%/");
}

// "Undo these changes" appears after the run and puts every file back as it
// was, at its old place, where the file list then finds it.
void TestFinishPage::undoPutsTheFilesBack()
{
    ReviewFixture f;
    qputenv("XDG_STATE_HOME", QFile::encodeName(f.dir.filePath("state")));
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Art", "Alb", "Two", "2", "Rock", "2001"}});
    const QStringList paths{f.window->fileTable().row(0).path, f.window->fileTable().row(1).path};
    const QList<QByteArray> before{ApplyTestFiles::contentOf(paths[0]), ApplyTestFiles::contentOf(paths[1])};
    QPushButton *undo = f.window->finishPage->cmdUndo;
    QVERIFY(undo->isHidden());
    f.goTo(5);
    f.click(NavigationBar::Next);
    QVERIFY(!undo->isHidden());
    QVERIFY(!QFile::exists(paths[0]));

    QTest::mouseClick(undo, Qt::LeftButton);

    QVERIFY(undo->isHidden());
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(ApplyTestFiles::contentOf(paths[i]), before[i]);
        QCOMPARE(f.window->fileTable().row(i).path, paths[i]);
    }
    QVERIFY(!QFileInfo::exists(f.dir.filePath("music/Art")));
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown.first().title, QStringLiteral("Undo"));
    QCOMPARE(f.boxes.shown.first().text, QStringLiteral("The last run was undone: 2 files were put back as they were."));
}

// Back and Next on page 6 run the apply again with nothing left to change:
// that run leaves the real one as the run to undo, and the undo counts only
// the files it put back.
void TestFinishPage::runAgainThatChangesNothingKeepsTheUndo()
{
    ReviewFixture f;
    qputenv("XDG_STATE_HOME", QFile::encodeName(f.dir.filePath("state")));
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Art", "Alb", "Two", "2", "Rock", "2001"}});
    const QStringList paths{f.window->fileTable().row(0).path, f.window->fileTable().row(1).path};
    const QList<QByteArray> before{ApplyTestFiles::contentOf(paths[0]), ApplyTestFiles::contentOf(paths[1])};
    f.goTo(5);
    f.click(NavigationBar::Next);
    const QByteArray moved = ApplyTestFiles::contentOf(f.window->fileTable().row(0).path);

    f.click(NavigationBar::Back);
    f.click(NavigationBar::Next);

    QVERIFY(f.review->lastRun().changedNothing);
    QCOMPARE(ApplyTestFiles::contentOf(f.window->fileTable().row(0).path), moved);
    QVERIFY(!f.window->finishPage->cmdUndo->isHidden());
    // As `vodovev --undo-last-run` does it.
    const UndoReport report = UndoLastRun::undo();
    QCOMPARE(report.text(), QStringLiteral("The last run was undone: 2 files were put back as they were."));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(ApplyTestFiles::contentOf(paths[i]), before[i]);
}

// After "Undo these changes", Back and Next run the apply again: it writes
// what the first run wrote, the pictures in the tags and beside the files.
void TestFinishPage::undoThenRunAgainWritesTheAlbumArtAgain()
{
    ReviewFixture f;
    qputenv("XDG_STATE_HOME", QFile::encodeName(f.dir.filePath("state")));
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Art", "Alb", "Two", "2", "Rock", "2001"}});
    const QList<QByteArray> pictures{ApplyTestFiles::addAlbumArt(f.window->tempFolderPath(), 0, 0xff102030),
                                     ApplyTestFiles::addAlbumArt(f.window->tempFolderPath(), 1, 0xff405060)};
    const QString folderPicture = f.dir.filePath("music/Art/Alb/Folder.jpg");
    const auto checkArtWritten = [&] {
        for (int i = 0; i < 2; ++i) {
            const QString song = f.window->fileTable().row(i).path;
            QVERIFY2(song.startsWith(f.dir.filePath("music/Art/Alb/")), qPrintable(song));
            QVERIFY2(ApplyTestFiles::contentOf(song).contains(pictures[i]), qPrintable(song + " has no picture"));
        }
        // The pictures of one album share one name: the later one is there.
        QCOMPARE(ApplyTestFiles::contentOf(folderPicture), pictures[1]);
    };
    f.goTo(5);
    f.click(NavigationBar::Next);
    checkArtWritten();

    QTest::mouseClick(f.window->finishPage->cmdUndo, Qt::LeftButton);
    QVERIFY(!QFile::exists(folderPicture));
    f.click(NavigationBar::Back);
    f.click(NavigationBar::Next);

    checkArtWritten();
}

// A journal folder that cannot be made: the run writes every tag through a
// new file (never in place without a journal) and says that it cannot be
// undone.
void TestFinishPage::runWithoutJournalSaysSo()
{
    ReviewFixture f;
    {
        QFile blocker(f.dir.filePath("state"));
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("a file where the folder would be") > 0);
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(f.dir.filePath("state")));
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}});
    const FileIdentity before = *FileIdentity::ofPath(f.window->fileTable().row(0).path);
    f.goTo(5);
    f.click(NavigationBar::Next);

    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown.first().title, QStringLiteral("No Undo for This Run"));
    QVERIFY2(f.boxes.shown.first().text.contains("so this run cannot be undone"), qPrintable(f.boxes.shown.first().text));
    QVERIFY(f.window->finishPage->cmdUndo->isHidden());
    const QString song = f.window->fileTable().row(0).path;
    QCOMPARE(TagFile::read(song)->title, QStringLiteral("One"));
    QVERIFY(!FileIdentity::ofPath(song)->isSameFileAs(before));
}

void TestFinishPage::resultsListKeepsEveryFile()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "Good", "1", "Rock", "2001"},
                   {"Art", "Alb", "Bad", "x", "Rock", "2001"},
                   {"Blocked", "Alb", "Stuck", "3", "Rock", "2001"}});
    // A file where a folder would have to be made: the move cannot happen.
    QVERIFY(QDir().mkpath(f.dir.filePath("music")));
    QFile blocker(f.dir.filePath("music/Blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.goTo(5);
    f.click(NavigationBar::Next);

    // Long after the two seconds of the red line, the list still tells.
    RunResultsList *results = f.window->finishPage->results;
    QVERIFY(!f.window->finishPage->lError->isVisible() || f.window->finishPage->lError->text().isEmpty());
    QVERIFY(results->isVisible());
    QCOMPARE(results->counts->text(), QStringLiteral("1 written, 1 failed, 1 not moved"));
    QTreeWidget *list = results->list;
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("done"));
    QCOMPARE(list->topLevelItem(1)->text(1),
             QStringLiteral("failed: could not write the tag: the track \"x\" is not a number; "
                            "the file was neither moved nor renamed"));
    QVERIFY2(list->topLevelItem(2)->text(1).startsWith(QStringLiteral("not moved: ")),
             qPrintable(list->topLevelItem(2)->text(1)));
    QCOMPARE(list->topLevelItem(2)->toolTip(0), f.dir.filePath("in/song 2.mp3"));

    results->failuresOnly->setChecked(true);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("song 1.mp3"));

    results->copy->click();
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 3);
    QCOMPARE(copied.first(), QStringLiteral("1 written, 1 failed, 1 not moved"));
    QCOMPARE(copied.at(1), f.dir.filePath("in/song 1.mp3") + ": " + list->topLevelItem(0)->text(1));

    // A second run hides the list while it works (the red line stands there).
    f.click(NavigationBar::Back);
    bool shownDuringRun = true;
    QTimer::singleShot(500, f.window.get(), [&] { shownDuringRun = results->isVisible(); });
    f.click(NavigationBar::Next);
    QVERIFY(!shownDuringRun);
    QVERIFY(results->isVisible());
}

QTEST_MAIN(TestFinishPage)
#include "test_finish_page.moc"

// A name too long for the page is cut in the middle, keeping its start and
// end; the whole text is the tooltip. Short texts stay whole.
void TestFinishPage::longTextsAreShortenedInTheMiddle()
{
    ReviewFixture f;
    const QString longName = "/music/Beginning" + QString(40, u'x') + "/" + QString(40, u'y') + "End.mp3";
    const QString text = "Error performing selected operations on the following file:\n" + longName
                         + ": could not write the tag: the file is read-only\nContinuing...";
    for (QLabel *label : {f.window->finishPage->lError, f.window->finishPage->lAction}) {
        TextFitting::showFitted(label, text);
        const QStringList lines = label->text().split('\n');
        for (const QString &line : lines)
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->width(), qPrintable(line));
        QVERIFY(lines.size() * label->fontMetrics().lineSpacing() <= label->height());
        QCOMPARE(label->toolTip(), text);
        QVERIFY(label->text().contains(u'\u2026'));
        QVERIFY(label->text().contains("/music/Beg"));

        TextFitting::showFitted(label, "Writing ID3 tag for \"a.mp3\"");
        QCOMPARE(label->text().replace('\n', ' '), QString("Writing ID3 tag for \"a.mp3\""));
        QCOMPARE(label->toolTip(), QString());
    }
    TextFitting::showFitted(f.window->finishPage->lError, text);
    QVERIFY(f.window->finishPage->lError->text().contains("End.mp3:"));
}
