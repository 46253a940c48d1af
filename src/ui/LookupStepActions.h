#pragma once

#include "ui/StepActions.h"

#include <QMetaObject>
#include <QStringList>

#include <memory>

class LookupEngine;
class LookupPageController;
class ScriptsPageController;
class SettingsDialog;
class StatusBoxSink;
class WizardWindow;

// The entry actions of pages 2 and 3 (the script catalogue and the lookup
// page) with the behaviour of those pages, and the script engine they share.
// Pictures downloaded for a file follow it when earlier rows are removed.
class LookupStepActions : public StepActions
{
public:
    // Scripts are listed from `scriptFolders`; by default the folder beside
    // the program, then the user's own.
    explicit LookupStepActions(WizardWindow &window, QStringList scriptFolders = {});
    ~LookupStepActions() override;

    void LoadScripts() override;
    int scriptCount() const override;
    void FillLookupPage() override;
    void StartNewRun() override;

    ScriptsPageController &scriptsPage() { return *m_scripts; }
    LookupPageController &lookupPage() { return *m_lookup; }
    LookupEngine &engine() { return *m_engine; }

    // "Settings..." on page 2: the dialog, open over the window; OK writes
    // the settings and they take effect at once.
    SettingsDialog *openSettings();

private:
    void connectScriptBoxes(WizardWindow &window);
    void useServiceSettings();

    WizardWindow &m_window;
    std::unique_ptr<LookupEngine> m_engine;
    std::unique_ptr<StatusBoxSink> m_status;
    std::unique_ptr<ScriptsPageController> m_scripts;
    std::unique_ptr<LookupPageController> m_lookup;
    QMetaObject::Connection m_picturesFollowFiles;
};
