/*
 * Drives the wizard through all six pages in one test method, against a loopback server that
 * serves pipe-separated tag answers and two cover JPEGs to a generated script. The pages share the
 * file table held by WizardWindow: page 1 fills it, the lookup marks rows changed, page 4 lists
 * and edits them, and page 6 moves the files and updates each row's path. Each Next must happen in
 * page order and is checked against CurrentStep. Finish then closes the window, and the test
 * checks the stored settings and that the temporary folder is gone.
 */
#include "app/Settings.h"
#include "app/TempFolder.h"
#include "common/Mp3Fixture.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"
#include "platform/testing/RecordingDesktopServices.h"
#include "platform/testing/RecordingHelpViewer.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "scripthost/WebTestServer.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupPageController.h"
#include "ui/LookupStepActions.h"
#include "ui/NavigationBar.h"
#include "ui/NewTagBox.h"
#include "ui/ReviewStepActions.h"
#include "ui/WizardWindow.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/FinishPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/TemplatesPage.h"

#include "ApplyTestFiles.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The whole wizard on real files: files added on page 1, looked up by a
// script that asks a loopback web server, reviewed and edited for several
// files at once on page 4, applied on page 6. Then the files are read back
// with TagLib at their new places, the album art is checked beside them and
// the settings stored at close are read.
class TestWizardEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void wholeWizard();
};

namespace {

// Answers /tag/<title> with "artist|album|title|track|genre|year".
const QHash<QByteArray, QByteArray> lookupAnswers{
    {"/tag/One", "The Band|First Album|Opening|1|Rock|1999"},
    {"/tag/Two", "The Band|First Album|Closing/Reprise|2|Rock|1999"},
    {"/tag/Three", "Other Artist|Second Album|Alone|7|Jazz|2004"},
};

// GetTagInfo fetches /tag/<title> and splits it on "|"; exactly six parts (UBound 5) give a match,
// anything else gives Array(False). It also keeps a cover address in the shared variable cover,
// with the album's spaces removed: "First Album" becomes /cover/FirstAlbum.jpg, one of the pages
// served. GetAlbumCoverURL returns whatever the last GetTagInfo left there. arg fills every %1
// with the server address.
QString lookupScript(const QString &serverAddress)
{
    return QStringLiteral(
               "Dim cover\n"
               "Function GetTagInfo(p, a, b, t)\n"
               "  Dim parts\n"
               "  parts = Split(Net.OpenURL(\"%1/tag/\" & t), \"|\")\n"
               "  If UBound(parts) <> 5 Then\n"
               "    GetTagInfo = Array(False)\n"
               "    Exit Function\n"
               "  End If\n"
               "  cover = \"%1/cover/\" & Replace(parts(1), \" \", \"\") & \".jpg\"\n"
               "  GetTagInfo = Array(True, parts(0), parts(1), parts(2), parts(3), parts(4), parts(5))\n"
               "End Function\n"
               "Function GetAlbumCoverURL()\n"
               "  GetAlbumCoverURL = cover\n"
               "End Function\n")
        .arg(serverAddress);
}

// A 16×16 image in one colour; the two colours give different bytes, so each album folder's cover
// can be told apart. The check compares the served bytes, not pixels.
QByteArray jpeg(QRgb colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

void TestWizardEndToEnd::wholeWizard()
{
    QTemporaryDir dir;
    const QString scripts = dir.filePath("scripts");
    QDir().mkpath(scripts);
    WebTestServer server;
    for (auto answer = lookupAnswers.cbegin(); answer != lookupAnswers.cend(); ++answer)
        server.page(answer.key(), answer.value(), "text/plain; charset=utf-8");
    const QByteArray firstCover = jpeg(0xffff0000);
    const QByteArray secondCover = jpeg(0xff0000ff);
    server.page("/cover/FirstAlbum.jpg", firstCover, "image/jpeg");
    server.page("/cover/SecondAlbum.jpg", secondCover, "image/jpeg");
    {
        // The script's file name is Loopback.als; "Loopback" comes back as a settings key checked
        // after Finish.
        QFile script(scripts + "/Loopback.als");
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The block closes the file before the lookup reads it.
        script.write(lookupScript(server.address(QString())).toUtf8());
    }

    RecordingMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    RecordingDesktopServices desktop;
    RecordingHelpViewer help;
    const QString settingsFile = dir.filePath("settings.ini");
    Settings settings{std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)};
    const TempFolder tempFolder = TempFolder::create(dir.path(), 0xE2E);
    WizardWindow window({boxes, dialogs, desktop, help, settings, tempFolder});
    LookupStepActions lookup(window, {scripts + "/"});
    ReviewStepActions review(window, &lookup);
    window.setStepActions(&review);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Page 1: three files with poor tags; the title is all the script needs.
    QStringList files;
    for (const char *title : {"One", "Two", "Three"}) {
        // Names are lower-cased: incoming/one.mp3, two.mp3, three.mp3.
        const QString path = dir.filePath(QStringLiteral("incoming/%1.mp3").arg(title).toLower());
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(Mp3Fixture::writeTagged(path, {"", "", title, "", "", ""}, Mp3Fixture::V1AndV2, 4, 30));
        files.append(path);
    }
    dialogs.filesToChoose = files;
    window.filesPage->cmdAdd->click();
    QVERIFY(QTest::qWaitFor([&] { return !window.fileAdder().isBusy(); }, 20000));
    QCOMPARE(window.fileTable().count(), 3);

    // Pages 2 and 3: the first file is looked up on entry, the rest in the
    // automatic mode.
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 2);
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 3);
    boxes.answers.enqueue(MessageBoxes::Answer::Yes); // "look up every file?"
    window.lookupPage->chkAutomatic->click();
    QTRY_VERIFY_WITH_TIMEOUT(!lookup.lookupPage().isAutomaticRunning(), 30000);
    for (int row = 0; row < 3; ++row)
        QVERIFY2(window.fileTable().row(row).changed, qPrintable(QString::number(row)));
    // The lookup has already saved a cover into the temporary folder under the path for index 0.
    QVERIFY(QFile::exists(AlbumArtFiles::pathFor(window.tempFolderPath(), 0)));

    // Page 4: every changed file listed; the genre of the two band songs
    // edited at once, the third file's year alone.
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 4);
    QTreeWidget *list = window.confirmPage->lvConfirm;
    QCOMPARE(list->topLevelItemCount(), 3);
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    // Both band songs share the album, so it shows as is; the two differ in this field, so it
    // shows "(multiple values)".
    QCOMPARE(window.txtNewTag[8]->text(), QStringLiteral("First Album"));
    QCOMPARE(window.txtNewTag[9]->text(), QStringLiteral("(multiple values)"));
    // selectAll makes the typing replace the text, and the new genre goes to both selected rows.
    window.txtNewTag[11]->selectAll();
    QTest::keyClicks(window.txtNewTag[11], "Progressive Rock");
    // The selection is cleared first so that the year edit reaches only the third file; the band
    // songs keep 1999.
    list->clearSelection();
    list->topLevelItem(2)->setSelected(true);
    window.txtNewTag[12]->selectAll();
    QTest::keyClicks(window.txtNewTag[12], "2005");
    window.confirmPage->chkID3[1]->setChecked(true);
    window.confirmPage->chkID3[2]->setChecked(true);

    // Page 5: the templates.
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 5);
    const QString music = dir.filePath("music");
    // The fields of this template give "The Band/First Album/" for the first two files.
    window.templatesPage->txtPath->setText(music + "/%artist%/%album%/");
    window.templatesPage->txtFilename->setText("%track% - %title%.mp3");
    // The cover is saved under this name in each album folder.
    window.templatesPage->txtAlbumArt->setText("cover.jpg");

    // Page 6: the run.
    window.cmdNav[NavigationBar::Next]->click();
    QCOMPARE(window.CurrentStep(), 6);
    QVERIFY(window.cmdNav[NavigationBar::Finish]->isEnabled());
    QCOMPARE(window.finishPage->lLink->text(), music + "/");
    for (const RecordingMessageBoxes::Box &box : boxes.shown)
        QVERIFY2(box.title != "Files Not Moved" && box.title != "Script Error", qPrintable(box.text));

    struct Expected
    {
        QString place;
        TagFields tag;
    };
    // Rows keep their order. Track numbers are padded ("1" gives "01", "7" gives "07"). The "/" in
    // "Closing/Reprise" becomes a space in the file name, while the tag keeps it. The genre and
    // year show the page 4 edits.
    const QList<Expected> expected{
        {"The Band/First Album/01 - Opening.mp3", {"The Band", "First Album", "Opening", "1", "Progressive Rock", "1999"}},
        {"The Band/First Album/02 - Closing Reprise.mp3", {"The Band", "First Album", "Closing/Reprise", "2", "Progressive Rock", "1999"}},
        {"Other Artist/Second Album/07 - Alone.mp3", {"Other Artist", "Second Album", "Alone", "7", "Jazz", "2005"}},
    };
    for (int row = 0; row < expected.size(); ++row) {
        const QString place = music + "/" + expected.at(row).place;
        // The table row's path follows the file to its new place.
        QCOMPARE(window.fileTable().row(row).path, place);
        QCOMPARE(TagFile::read(place), std::optional<TagFields>(expected.at(row).tag));
        // The original file is gone, so it was moved, not copied.
        QVERIFY(!QFile::exists(files.at(row)));
    }
    // Each album folder gets its own cover, byte for byte as served.
    QCOMPARE(ApplyTestFiles::contentOf(music + "/The Band/First Album/cover.jpg"), firstCover);
    QCOMPARE(ApplyTestFiles::contentOf(music + "/Other Artist/Second Album/cover.jpg"), secondCover);

    // Finish closes the window and stores the options.
    window.cmdNav[NavigationBar::Finish]->click();
    QTRY_VERIFY(!window.isVisible());
    QSettings stored(settingsFile, QSettings::IniFormat);
    // The template texts are stored exactly as typed on page 5.
    QCOMPARE(stored.value("Vodovev/Path").toString(), music + "/%artist%/%album%/");
    QCOMPARE(stored.value("Vodovev/File").toString(), QStringLiteral("%track% - %title%.mp3"));
    QCOMPARE(stored.value("Vodovev/AlbumFile").toString(), QStringLiteral("cover.jpg"));
    QCOMPARE(settings.readOptions().writeId3v1, true);
    QCOMPARE(stored.value("Vodovev/Loopback").toString(), QStringLiteral("1"));
    // Closing the window removes the temporary folder.
    QVERIFY(!tempFolder.exists());
}

QTEST_MAIN(TestWizardEndToEnd)
#include "test_wizard_end_to_end.moc"
