/*
 * Checks the name preview on the templates page of a fixture window: each test fills looked-up
 * tags, goes to a page, then changes templates, options or the selected file and compares the
 * preview label's text. Each test builds its own ReviewFixture, so no state carries from one to
 * the next.
 */
#include "ReviewFixture.h"

#include "ui/NamePreview.h"

#include <QLabel>

// Page 5's preview in the real window: the new folder and name of the file
// selected on page 4, following the templates and options as they change.
class TestNamePreview : public QObject
{
    Q_OBJECT
private slots:
    void previewFollowsTemplatesAndOptions();
    void previewShowsTheFileSelectedOnPageFour();
};

namespace {

QString previewShown(const ReviewFixture &f)
{
    // Drops every zero-width space from the label, so the expected strings below can be written
    // without them.
    return f.window->templatesPage->lPreview->text().remove(QChar(0x200B));
}

} // namespace

void TestNamePreview::previewFollowsTemplatesAndOptions()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}});
    f.goTo(5);
    TemplatesPage &page = *f.window->templatesPage;
    const QString music = f.dir.filePath("music/");
    // With the default templates, a song tagged Art, Alb, One, track 1 goes to music/Art/Alb/ and
    // is named "01 One.mp3".
    QCOMPARE(previewShown(f), "Preview for song 0.mp3:\n\nFolder:\n" + music + "Art/Alb/\n\nName:\n01 One.mp3");

    page.txtFilename->clear();
    QTest::keyClicks(page.txtFilename, "%artist% - %title%");
    QVERIFY(previewShown(f).endsWith("Name:\nArt - One.mp3"));

    page.chkNewPath->setChecked(false);
    // With new paths off, the folder shown is the song's current one, in/.
    QVERIFY(previewShown(f).contains("Folder:\n" + f.dir.filePath("in/") + "\n"));

    page.chkNewPath->setChecked(true);
    page.txtPath->clear();
    // An emptied path template is shown as "(none: ...)" in place of a folder.
    QVERIFY2(previewShown(f).contains("Folder:\n(none: "), qPrintable(previewShown(f)));

    page.chkNewPath->setChecked(false);
    page.chkNewFilename->setChecked(false);
    QVERIFY(previewShown(f).endsWith("stays where it is, with its name."));
}

void TestNamePreview::previewShowsTheFileSelectedOnPageFour()
{
    ReviewFixture f;
    f.addLookedUp({{"Art", "Alb", "One", "1", "Rock", "2001"}, {"Other", "Alb", "Two", "2", "Rock", "2001"}});
    f.goTo(4);
    f.clickRow(2);
    f.box(3)->selectAll();
    QTest::keyClicks(f.box(3), "Edited");
    // The title edited on page 4 must reach page 5's preview, together with the second song's own
    // artist and its track number, 2.
    f.click(NavigationBar::Next);

    QVERIFY2(previewShown(f).startsWith("Preview for song 1.mp3:"), qPrintable(previewShown(f)));
    QVERIFY(previewShown(f).contains("Other/Alb/"));
    QVERIFY(previewShown(f).endsWith("02 Edited.mp3"));
}

QTEST_MAIN(TestNamePreview)
#include "test_name_preview.moc"
