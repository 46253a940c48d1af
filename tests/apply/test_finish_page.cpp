#include "ReviewFixture.h"

#include "apply/ApplyRun.h"
#include "filetable/TagFile.h"
#include "platform/WorkTracker.h"

#include <QElapsedTimer>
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
    void closingDuringRunStopsBetweenFiles();
    void undoPutsTheFilesBack();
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
    return {f.window->finishPage->lError->text(), !f.window->finishPage->prog[1]->isHidden(),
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
    QCOMPARE(during.error, QStringLiteral("Error performing selected operations on the following file:\n"
                                          "x Bad.mp3\nContinuing..."));
    QVERIFY(during.barShown);
    QVERIFY(!during.finishEnabled);
    const PageLook after = lookAt(f);
    QCOMPARE(after.error, QString());
    QVERIFY(!after.barShown);
    QVERIFY(after.finishEnabled);
    QCOMPARE(f.window->finishPage->lAction->text(), QString());
    // The tag could not be written, but the file was still moved.
    QVERIFY(QFile::exists(f.dir.filePath("music/Art/Alb/x Bad.mp3")));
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

void TestFinishPage::failedMovesInOneMessage()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Art", "Alb", "Two", "2", "Rock", "2001"}});
    const QString gone = f.window->fileTable().row(0).path;
    QVERIFY(QFile::remove(gone));
    f.window->templatesPage->chkNewPath->setChecked(false);
    f.goTo(5);
    f.click(NavigationBar::Next);

    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown.first().title, QStringLiteral("Files Not Moved"));
    QVERIFY(f.boxes.shown.first().text.contains(gone));
    QVERIFY(QFile::exists(f.dir.filePath("in/02 Two.mp3")));
    // Without a new path there is no link.
    QCOMPARE(f.window->finishPage->lLink->text(), QString());
}

void TestFinishPage::closingDuringRunStopsBetweenFiles()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "First", "x", "Rock", "2001"}, {"Art", "Alb", "Second", "2", "Rock", "2001"}});
    const QString second = f.window->fileTable().row(1).path;
    const QByteArray secondBefore = ApplyTestFiles::contentOf(second);
    f.goTo(5);
    QTimer::singleShot(300, f.window.get(), [&] { f.click(NavigationBar::Cancel); });
    QElapsedTimer run;
    run.start();

    f.click(NavigationBar::Next);
    QTRY_VERIFY(!f.window->isVisible());

    QVERIFY(run.elapsed() < FinishPageController::ErrorPauseMs);
    QVERIFY(f.review->lastRun().stopped);
    // The first file was handled and moved; the second was not touched.
    QVERIFY(QFile::exists(f.dir.filePath("music/Art/Alb/x First.mp3")));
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

QTEST_MAIN(TestFinishPage)
#include "test_finish_page.moc"
