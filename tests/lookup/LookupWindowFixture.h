#pragma once

// The real wizard window with the real entry actions of pages 2 and 3,
// lookup scripts written by the test into a folder of its own, test doubles
// for the desktop, and a loopback HTTP server for pages and pictures.

#include "app/Settings.h"
#include "app/TempFolder.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "lookup/LookupEngine.h"
#include "lookup/LookupStatusTexts.h"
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
#include "ui/ScriptsPageController.h"
#include "ui/StatusBox.h"
#include "ui/WizardWindow.h"
#include "ui/pages/LookupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Records boxes like RecordingMessageBoxes and lets a test look at the window
// while a box is up (the lookup waits for it there).
class WatchedMessageBoxes : public RecordingMessageBoxes
{
public:
    void information(const QString &text, const QString &title = {}) override
    {
        RecordingMessageBoxes::information(text, title);
        if (whileShown)
            whileShown();
    }
    Answer question(const QString &text, const QString &title = {}) override
    {
        const Answer answer = RecordingMessageBoxes::question(text, title);
        if (whileShown)
            whileShown();
        return answer;
    }

    void answerWith(std::initializer_list<Answer> queued)
    {
        answers.clear();
        for (Answer answer : queued)
            answers.enqueue(answer);
    }

    QStringList texts() const
    {
        QStringList all;
        for (const Box &box : shown)
            all.append(box.title + ": " + box.text);
        return all;
    }

    std::function<void()> whileShown;
};

struct LookupWindowFixture
{
    // `settingsText` is the settings file as it is before the program starts.
    explicit LookupWindowFixture(const QByteArray &settingsText = {})
        : settings(storeIn(dir, settingsText))
    {
        QDir().mkpath(scriptsFolder());
        openWindow();
    }

    // A new window on the same settings, scripts and files on disk, as at
    // the next start of the program.
    void restartWindow()
    {
        actions.reset();
        window.reset();
        openWindow();
    }

    void openWindow()
    {
        window = std::make_unique<WizardWindow>(
            WizardServices{boxes, dialogs, desktop, help, settings, tempFolder});
        actions = std::make_unique<LookupStepActions>(*window, QStringList{scriptsFolder()});
        window->setStepActions(actions.get());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("window not shown");
    }

    static std::unique_ptr<QSettings> storeIn(const QTemporaryDir &dir, const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        if (!text.isEmpty()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot write settings");
            file.write(text);
        }
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }

    QString scriptsFolder() const { return dir.filePath(QStringLiteral("scripts")) + u'/'; }

    void writeScript(const QString &name, const QString &source) const
    {
        QFile file(scriptsFolder() + name + QStringLiteral(".als"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write script");
        file.write(source.toUtf8());
    }

    // A script that logs "name(artist|album|title)" to the status box and
    // returns `result`, a VBScript expression that may use p, a, b, t.
    void writeLoggingScript(const QString &name, const QString &result, const QString &extra = {}) const
    {
        writeScript(name, QStringLiteral("Function GetTagInfo(p, a, b, t)\n"
                                         "  UpdateStatus \"%1(\" & a & \"|\" & b & \"|\" & t & \")\"\n"
                                         "  GetTagInfo = %2\n"
                                         "End Function\n%3")
                              .arg(name, result, extra));
    }

    // A text file a script reads with GetFileText, so a test can change what
    // the script answers between two lookups.
    QString controlFile() const { return dir.filePath(QStringLiteral("control.txt")); }
    void setControl(const QString &text) const
    {
        QFile file(controlFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write control file");
        file.write(text.toUtf8());
    }
    // A script whose answer is the control file's text as a VBScript
    // expression (e.g. Array(True, "A")), and whose cover address is
    // whatever a line "cover=..." set.
    void writeControlledScript(const QString &name) const
    {
        writeScript(name, QStringLiteral(
            "Dim cover\n"
            "Function GetTagInfo(p, a, b, t)\n"
            "  Dim lines, i\n"
            "  lines = Split(GetFileText(\"%1\"), vbLf)\n"
            "  For i = 1 To UBound(lines)\n"
            "    If Left(lines(i), 6) = \"cover=\" Then cover = Mid(lines(i), 7)\n"
            "  Next\n"
            "  UpdateStatus \"%2(\" & a & \"|\" & b & \"|\" & t & \")\"\n"
            "  GetTagInfo = Eval(lines(0))\n"
            "End Function\n"
            "Function GetAlbumCoverURL()\n"
            "  GetAlbumCoverURL = cover\n"
            "End Function\n").arg(controlFile(), name));
    }

    int addFile(const QString &name, const TagFields &tag = {})
    {
        return window->fileTable().appendFile(dir.filePath(name), tag);
    }

    void click(int navButton) { window->cmdNav[navButton]->click(); }

    void goTo(int step)
    {
        while (window->CurrentStep() < step)
            click(NavigationBar::Next);
        while (window->CurrentStep() > step)
            click(NavigationBar::Back);
    }

    LookupPage &page() const { return *window->lookupPage; }
    LookupPageController &lookup() const { return actions->lookupPage(); }
    QString status() const { return window->picNav->txtStatus->toPlainText(); }
    // The status lines the scripts wrote, without the empty first line.
    QStringList statusLines() const
    {
        QStringList lines = allStatusLines();
        lines.removeIf(LookupStatusTexts::isWizardLine);
        return lines;
    }
    // Every status line, the wizard's own ones too.
    QStringList allStatusLines() const
    {
        QStringList lines = status().split(u'\n');
        lines.removeAll(QString());
        return lines;
    }
    void clearStatus() const { window->picNav->txtStatus->clear(); }

    QString box(int field) const { return page().txtNewTag[field]->text(); }
    QStringList boxes6() const
    {
        QStringList texts;
        for (int field = 1; field <= 6; ++field)
            texts.append(box(field));
        return texts;
    }
    QStringList fileEntries() const
    {
        QStringList entries;
        for (int i = 0; i < page().cboFiles->count(); ++i)
            entries.append(page().cboFiles->itemText(i));
        return entries;
    }

    // What the user does: pick an entry in one of the drop-down lists.
    void pickFile(int index) const
    {
        page().cboFiles->setCurrentIndex(index);
        emit page().cboFiles->activated(index);
    }
    void pickScript(int index) const
    {
        page().cboScript->setCurrentIndex(index);
        emit page().cboScript->activated(index);
    }

    QString picture(int row) const { return AlbumArtFiles::pathFor(window->tempFolderPath(), row); }
    QByteArray pictureBytes(int row) const
    {
        QFile file(picture(row));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    WatchedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    RecordingDesktopServices desktop;
    RecordingHelpViewer help;
    Settings settings;
    TempFolder tempFolder = TempFolder::create(dir.path(), 0x1234);
    WebTestServer server;
    std::unique_ptr<WizardWindow> window;
    std::unique_ptr<LookupStepActions> actions;
};
