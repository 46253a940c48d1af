#pragma once

// The real wizard window with test doubles for the desktop: message boxes
// answered from a queue, file dialogs that return what the test chose, a
// recorded help viewer and desktop, settings in an INI file and the
// temporary folder in a folder of the test's own.

#include "app/Settings.h"
#include "app/TempFolder.h"
#include "common/Mp3Fixture.h"
#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"
#include "platform/testing/RecordingDesktopServices.h"
#include "platform/testing/RecordingHelpViewer.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "ui/NavigationBar.h"
#include "ui/FileListView.h"
#include "ui/StepActions.h"
#include "ui/WizardWindow.h"
#include "ui/pages/FilesPage.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <stdexcept>

// Records which entry actions ran; each can be given extra work to do.
class RecordingStepActions : public StepActions
{
public:
    void LoadScripts() override { run(QStringLiteral("LoadScripts")); }
    int scriptCount() const override { return scripts; }
    void FillLookupPage() override { run(QStringLiteral("FillLookupPage")); }
    void FillConfirmList() override { run(QStringLiteral("FillConfirmList")); }
    void ApplyChanges() override { run(QStringLiteral("ApplyChanges")); }

    int scripts = 1;
    QStringList calls;
    QHash<QString, std::function<void()>> work;

private:
    void run(const QString &name)
    {
        calls.append(name);
        if (const auto task = work.value(name))
            task();
    }
};

struct WizardFixture
{
    WizardFixture()
    {
        window = std::make_unique<WizardWindow>(
            WizardServices{boxes, dialogs, desktop, help, settings, tempFolder});
        window->setStepActions(&actions);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

    QString storedSetting(const QString &key) const
    {
        QSettings raw(settingsFile(), QSettings::IniFormat);
        return raw.value(QStringLiteral("Vodovev/") + key).toString();
    }

    QString makeMp3(const QString &name, const TagFields &tags = {}) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        const bool written = tags.artist.isEmpty() && tags.title.isEmpty()
                                 ? Mp3Fixture::writeAudio(path)
                                 : Mp3Fixture::writeTagged(path, tags);
        if (!written)
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // Renames the entry `from` of `folder` to the raw bytes `to`, such as a
    // name that is not valid UTF-8 ("Beyonc\xe9.mp3").
    static bool renameToRawName(const QString &folder, const char *from, const QByteArray &to)
    {
        const QByteArray raw = QFile::encodeName(folder) + '/';
        return ::rename((raw + from).constData(), (raw + to).constData()) == 0;
    }

    // The file names page 1 lists, top to bottom.
    QStringList listedNames() const
    {
        QStringList names;
        const QAbstractItemModel *model = window->filesPage->lvFiles->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }

    // Waits until the background reading of files has finished.
    bool waitForAdding() const
    {
        return QTest::qWaitFor([this] { return !window->fileAdder().isBusy(); }, 20000);
    }

    bool addFiles(const QStringList &paths)
    {
        dialogs.filesToChoose = paths;
        window->filesPage->cmdAdd->click();
        return waitForAdding();
    }

    void click(int navButton) { window->cmdNav[navButton]->click(); }

    // Goes from page 1 to `step` with one file listed and one script.
    void goTo(int step)
    {
        if (window->fileTable().isEmpty())
            QVERIFY(addFiles({makeMp3(QStringLiteral("goto.mp3"))}));
        while (window->CurrentStep() < step)
            click(NavigationBar::Next);
        while (window->CurrentStep() > step)
            click(NavigationBar::Back);
        QCOMPARE(window->CurrentStep(), step);
        actions.calls.clear();
        boxes.shown.clear();
    }

    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    RecordingDesktopServices desktop;
    RecordingHelpViewer help;
    Settings settings{std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                  QSettings::IniFormat)};
    TempFolder tempFolder = TempFolder::create(dir.path(), 0x1234);
    RecordingStepActions actions;
    std::unique_ptr<WizardWindow> window;
};
