#pragma once

// The wizard window of the lookup benchmarks: the real window and page
// actions, the scripts of `folder`/scripts and the settings file
// `folder`/settings.ini, test doubles for the desktop. runAutomatic() moves
// to page 3 and runs the automatic mode over the files already listed,
// answering Yes to its question; it returns when the run is over.

#include "app/Settings.h"
#include "app/TempFolder.h"
#include "filetable/FileTable.h"
#include "platform/testing/RecordingDesktopServices.h"
#include "platform/testing/RecordingHelpViewer.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "ui/LookupStepActions.h"
#include "ui/NavigationBar.h"
#include "ui/WizardWindow.h"
#include "ui/pages/LookupPage.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>

struct BenchWindow
{
    explicit BenchWindow(const QString &folder)
        : settings(std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat)),
          tempFolder(TempFolder::create(folder, 0xBE)),
          window({boxes, dialogs, desktop, help, settings, tempFolder}),
          actions(window, {folder + QStringLiteral("/scripts/")})
    {
        window.setStepActions(&actions);
        window.show();
    }

    void runAutomatic()
    {
        window.lookupPage->chkAutoRefine->setChecked(false);
        window.cmdNav[NavigationBar::Next]->click();
        window.cmdNav[NavigationBar::Next]->click();
        boxes.answers.enqueue(MessageBoxes::Answer::Yes);
        window.lookupPage->chkAutomatic->click();
    }

    QString lastBox() const { return boxes.shown.isEmpty() ? QString() : boxes.shown.last().text; }

    RecordingMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    RecordingDesktopServices desktop;
    RecordingHelpViewer help;
    Settings settings;
    TempFolder tempFolder;
    WizardWindow window;
    LookupStepActions actions;
};
