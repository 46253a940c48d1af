/*
 * Checks the wizard window's fixed look and its behaviour outside page navigation. This covers the
 * starting size and window flags, pictures from Qt resources, help topics for every page, Enter
 * and focus handling in the new-tag boxes, plain-text labels, title fitting, script row heights
 * and the placement of controls. Most tests build a WizardFixture and read widgets straight from
 * the window's public members. One builds a second WizardWindow from the fixture's services to see
 * what a fresh window reads from a prepared settings file. The last tests close with Cancel, then
 * read the settings file, the temporary folder and the help stub's quit count.
 */
#include "WizardFixture.h"

#include "ui/ClickableLabel.h"
#include "ui/HelpWindow.h"
#include "ui/OnDemandHelp.h"
#include "ui/NewTagBox.h"
#include "ui/ScriptsPageController.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/ScriptsPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

class WizardWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // A new window opens at 544 × 406, which is also its minimum. Qt::CustomizeWindowHint turns
    // off the default title-bar buttons, so the close button can be left out while maximise stays.
    void windowStartsAtItsDrawnSizeWithoutCloseButton()
    {
        WizardFixture fixture;
        WizardWindow &window = *fixture.window;
        QCOMPARE(window.size(), QSize(544, 406));
        QCOMPARE(window.minimumSize(), QSize(544, 406));
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(!window.windowIcon().isNull());
    }

    // The play picture must be 32 × 32 with an exact top-left pixel colour, which a missing or
    // scaled resource would not give. webpage.png is only checked to load from the :/ resource
    // path.
    void picturesComeFromTheResources()
    {
        WizardFixture fixture;
        const QPixmap play = fixture.window->lookupPage->imgPlay[0]->pixmap();
        QCOMPARE(play.size(), QSize(32, 32));
        // Navy in the corner, white at the tip of the triangle's middle.
        const QImage image = play.toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(0x00, 0x00, 0x40));
        QCOMPARE(fixture.window->confirmPage->imgPlay[1]->pixmap().size(), QSize(32, 32));
        QVERIFY(!QPixmap(QStringLiteral(":/vodovev/webpage.png")).isNull());
    }

    // OnDemandHelp creates its window only on the first showTopic, so a quit before that leaves
    // window() null. The HelpWindow loop maps step to topic 1000 + 10 × (step + 1), e.g. step 1 to
    // 1020 and step 6 to 1070, and each topic's text must mention its step.
    void helpHasATopicForEveryPage()
    {
        OnDemandHelp onDemand;
        onDemand.quit(); // nothing to close yet, and nothing made for it
        QVERIFY(!onDemand.window());
        onDemand.showTopic(1020);
        QVERIFY(onDemand.window() && onDemand.window()->isVisible());

        HelpWindow help;
        for (int step = 1; step <= 6; ++step) {
            const int context = 1000 + 10 * (step + 1);
            help.showTopic(context);
            QCOMPARE(help.shownTopic(), context);
            QVERIFY2(help.shownText().contains(QStringLiteral("Step %1").arg(step)),
                     qPrintable(help.shownText()));
        }
        QVERIFY(help.isVisible());
        help.quit();
        QVERIFY(!help.isVisible());
    }

    // No push button is default or auto-default, so Return in the file list presses nothing. A
    // press of Next would show the No Files box, and the page stays 1.
    void noButtonIsPressedByEnter()
    {
        WizardFixture fixture;
        for (QPushButton *button : fixture.window->findChildren<QPushButton *>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
        }
        QWidget *list = fixture.window->filesPage->findChild<QTreeView *>();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(fixture.boxes.shown.isEmpty());
        QCOMPARE(fixture.window->CurrentStep(), 1);
    }

    // index picks the pair lNew[index] and txtNewTag[index]; in these rows 1 and 6 lie on page 3
    // and 7 and 12 on page 4.
    void focusLookFollowsTheFocus_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("index");
        QTest::newRow("Artist on page 3") << 3 << 1;
        QTest::newRow("Year on page 3") << 3 << 6;
        QTest::newRow("Artist on page 4") << 4 << 7;
        QTest::newRow("Year on page 4") << 4 << 12;
    }

    // Clicking the label focuses its box, which then has a frame and a bold label. Only the
    // focused pair looks like this, and moving focus to Cancel clears it again.
    void focusLookFollowsTheFocus()
    {
        QFETCH(int, step);
        QFETCH(int, index);
        WizardFixture fixture;
        fixture.goTo(step);
        WizardWindow &window = *fixture.window;
        // Before any click, boxes 1 to 12 all have no frame.
        for (int other = 1; other <= 12; ++other)
            QVERIFY(!window.txtNewTag[other]->hasFrame());

        QTest::mouseClick(window.lNew[index], Qt::LeftButton);
        QVERIFY(window.txtNewTag[index]->hasFocus());
        QVERIFY(window.txtNewTag[index]->hasFrame());
        QVERIFY(window.lNew[index]->font().bold());
        for (int other = 1; other <= 12; ++other) {
            if (other != index)
                QVERIFY(!window.txtNewTag[other]->hasFrame() && !window.lNew[other]->font().bold());
        }

        window.cmdNav[NavigationBar::Cancel]->setFocus();
        QVERIFY(!window.txtNewTag[index]->hasFrame());
        QVERIFY(!window.lNew[index]->font().bold());
    }

    void enterMovesTheFocusOnAndKeepsTheText_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("index");
        QTest::newRow("page 3") << 3 << 2;
        QTest::newRow("page 4") << 4 << 10;
    }

    // Typing and Return in a new-tag box keep its text and move focus out of the boxes: to the
    // file combo on page 3 and to the confirmation list on page 4.
    void enterMovesTheFocusOnAndKeepsTheText()
    {
        QFETCH(int, step);
        QFETCH(int, index);
        WizardFixture fixture;
        fixture.goTo(step);
        NewTagBox *box = fixture.window->txtNewTag[index];
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("Abba"));
        QTest::keyClick(box, Qt::Key_Return);

        QCOMPARE(box->text(), QStringLiteral("Abba"));
        // The cast gives both branches of the conditional one pointer type.
        QWidget *expected = step == 3 ? static_cast<QWidget *>(fixture.window->lookupPage->cboFiles)
                                      : fixture.window->confirmPage->lvConfirm;
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Plain text format shows markup and the ampersand literally, and the label has no buddy. Null
    // entries in lblStep are skipped.
    void valuesWithAmpersandsShowAsTheyAre()
    {
        WizardFixture fixture;
        QLabel *label = fixture.window->lookupPage->lCurrentTag[1];
        label->setText(QStringLiteral("Simon & Garfunkel <b>live</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->buddy());
        for (QLabel *title : fixture.window->lblStep) {
            if (title)
                QCOMPARE(title->textFormat(), Qt::PlainText);
        }
    }

    // Every page title stays on one line within the band, whatever face
    // stands in for Tahoma.
    void pageTitlesFitOnOneLine()
    {
        // Each title's text advance must fit within its width, and its height must stay under two
        // line spacings, which a wrapped title would reach.
        WizardFixture fixture;
        for (int step = 1; step <= 6; ++step) {
            const QLabel *title = fixture.window->fraStep[step]->title;
            QVERIFY(title);
            const QFontMetrics metrics(title->font());
            QVERIFY2(metrics.horizontalAdvance(title->text()) <= title->width(), qPrintable(title->text()));
            QVERIFY2(title->height() < 2 * metrics.lineSpacing(), qPrintable(title->text()));
        }
    }

    // Two scripts are written to a temporary folder, and one gets a 32 × 32 ICO beside it with the
    // same base name. After LoadScripts, both list rows must have the same height.
    void scriptRowsAreOfOneHeightWithOrWithoutIcon()
    {
        WizardFixture fixture;
        QTemporaryDir scripts;
        for (const char *name : {"Plain.als", "Pictured.als"}) {
            QFile script(scripts.filePath(QString::fromLatin1(name)));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("Function GetTagInfo(p, a, b, t)\nEnd Function\n");
        }
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        // Saving as ICO needs Qt's ICO image plugin; without it the test fails here.
        QVERIFY(icon.save(scripts.filePath(QStringLiteral("Pictured.ico")), "ICO"));

        ScriptsPageController controller(*fixture.window->scriptsPage, fixture.settings, {scripts.path() + "/"});
        controller.LoadScripts();
        const QListWidget *list = fixture.window->scriptsPage->lvWebSites;
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->visualItemRect(list->item(0)).height(), list->visualItemRect(list->item(1)).height());
    }

    // The year tick box is mapped into window coordinates, and its last pixel row must lie above
    // the top of the navigation bar.
    void yearTickBoxEndsAboveTheBar()
    {
        WizardFixture fixture;
        fixture.goTo(3);
        QCheckBox *year = fixture.window->lookupPage->chkCurrent[6];
        const QRect box = QRect(year->mapTo(fixture.window.get(), QPoint(0, 0)), year->size());
        QVERIFY2(box.bottom() < fixture.window->picNav->y(),
                 qPrintable(QString("%1 >= %2").arg(box.bottom()).arg(fixture.window->picNav->y())));
    }

    // On a fresh window, page 3's first new-tag box cannot take focus because its page is
    // disabled. The lookup page's first progress bar is hidden within its page.
    void hiddenPagesTakeNoInput()
    {
        WizardFixture fixture;
        fixture.window->txtNewTag[1]->setFocus();
        QVERIFY(!fixture.window->txtNewTag[1]->hasFocus());
        QVERIFY(!fixture.window->lookupPage->prog[0]->isVisibleTo(fixture.window->lookupPage));
    }

    // The inner block writes raw INI values and then opens a window on a Settings reading that
    // file. ID3v1 "1" ticks chkID3[1], and chkID3[2] is ticked though ID3v2 was not written.
    // AutoRefine's "banana" still ticks the box, and album art comes up as Folder.jpg with
    // embedding on.
    void savedOptionsAreShownAndWrittenBackAtClose()
    {
        {
            WizardFixture seed;
            QSettings raw(seed.settingsFile(), QSettings::IniFormat);
            raw.setValue(QStringLiteral("Vodovev/ID3v1"), QStringLiteral("1"));
            raw.setValue(QStringLiteral("Vodovev/File"), QStringLiteral("%title%.mp3"));
            raw.setValue(QStringLiteral("Vodovev/AutoRefine"), QStringLiteral("banana"));
            // Flushes the values to disk before the second QSettings opens the same file.
            raw.sync();

            Settings reread(std::make_unique<QSettings>(seed.settingsFile(), QSettings::IniFormat));
            WizardWindow window({seed.boxes, seed.dialogs, seed.desktop, seed.help, reread,
                                 seed.tempFolder});
            QVERIFY(window.confirmPage->chkID3[1]->isChecked());
            QVERIFY(window.confirmPage->chkID3[2]->isChecked());
            QCOMPARE(window.templatesPage->txtFilename->text(), QStringLiteral("%title%.mp3"));
            QVERIFY(window.lookupPage->chkAutoRefine->isChecked());
            QCOMPARE(window.templatesPage->txtAlbumArt->text(), QStringLiteral("Folder.jpg"));
            QVERIFY(window.templatesPage->chkEmbedArt->isChecked());
        }

        // On a fresh fixture, changed options are written at Cancel. An emptied filename template
        // is stored as an empty value, and untouched album art is stored as Folder.jpg.
        WizardFixture fixture;
        fixture.window->templatesPage->txtFilename->clear();
        fixture.window->templatesPage->chkNewPath->setChecked(false);
        fixture.window->confirmPage->chkID3[1]->setChecked(true);
        fixture.window->templatesPage->chkEmbedArt->setChecked(false);
        fixture.click(NavigationBar::Cancel);
        QCOMPARE(fixture.storedSetting(QStringLiteral("EmbedArt")), QStringLiteral("0"));

        QCOMPARE(fixture.storedSetting(QStringLiteral("File")), QString());
        QCOMPARE(fixture.storedSetting(QStringLiteral("NewPath")), QStringLiteral("0"));
        QCOMPARE(fixture.storedSetting(QStringLiteral("ID3v1")), QStringLiteral("1"));
        QCOMPARE(fixture.storedSetting(QStringLiteral("AlbumFile")), QStringLiteral("Folder.jpg"));
        // The File key itself must exist in the file, not just compare as empty.
        QVERIFY(QSettings(fixture.settingsFile(), QSettings::IniFormat)
                    .contains(QStringLiteral("Vodovev/File")));
    }

    // Scripts are stored by list position counting from 1, e.g. Discogs gives "1" and Amazon "2".
    // A script named Path leaves the Path key holding the path text "/music/".
    void scriptOrderIsWrittenAtClose()
    {
        WizardFixture fixture;
        fixture.window->scriptsPage->lvWebSites->addItems({"Discogs", "Amazon", "Path"});
        fixture.window->templatesPage->txtPath->setText(QStringLiteral("/music/"));
        fixture.click(NavigationBar::Cancel);

        QCOMPARE(fixture.storedSetting(QStringLiteral("Discogs")), QStringLiteral("1"));
        QCOMPARE(fixture.storedSetting(QStringLiteral("Amazon")), QStringLiteral("2"));
        QCOMPARE(fixture.storedSetting(QStringLiteral("Path")), QStringLiteral("/music/"));
    }

    void closingCleansUp_data()
    {
        QTest::addColumn<bool>("helpOpened");
        QTest::newRow("help never opened") << false;
        QTest::newRow("help opened") << true;
    }

    // Cancel hides the window and removes the temp folder even with a file in it. It quits help
    // only when F1 opened it, and a later close() from outside leaves quitCalls unchanged.
    void closingCleansUp()
    {
        QFETCH(bool, helpOpened);
        WizardFixture fixture;
        QVERIFY(fixture.tempFolder.exists());
        QFile picture(fixture.tempFolder.path() + QStringLiteral("Album 003.jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        if (helpOpened)
            QTest::keyClick(fixture.window->cmdNav[NavigationBar::Cancel], Qt::Key_F1);

        fixture.click(NavigationBar::Cancel);
        QVERIFY(!fixture.window->isVisible());
        QVERIFY(!fixture.tempFolder.exists());
        QCOMPARE(fixture.help.quitCalls, helpOpened ? 1 : 0);

        // A second close (the window manager's) does not shut down twice.
        fixture.window->close();
        QCOMPARE(fixture.help.quitCalls, helpOpened ? 1 : 0);
    }
};

// Runs every slot of WizardWindowTest under a test application; the .moc include is needed for the
// Q_OBJECT class in this .cpp.
QTEST_MAIN(WizardWindowTest)
#include "test_wizard_window.moc"
