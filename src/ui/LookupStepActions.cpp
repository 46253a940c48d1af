/*
 * Builds the lookup engine shared by pages 2 and 3, the script catalogue controller and the lookup
 * page controller, and forwards the wizard's step actions to them. The constructor gives the
 * engine its status sink, memory budget and MsgBox/InputBox handlers before InitScriptEngine, then
 * builds both controllers. Page 3 reaches the catalogue only through lambdas that map its rows
 * onto the rows turned on. The window's settings are pushed into the engine and lookup page once
 * at the end of construction, and again each time the settings dialog is accepted.
 */
#include "ui/LookupStepActions.h"

#include "app/Settings.h"
#include "filetable/AlbumArtFiles.h"
#include "lookup/LookupEngine.h"
#include "lookup/ScriptFolders.h"
#include "platform/MessageBoxes.h"
#include "scripthost/CScript.h"
#include "scripthost/http/HttpClient.h"
#include "ui/LookupPageController.h"
#include "ui/NavigationBar.h"
#include "ui/ScriptsPageController.h"
#include "ui/SettingsDialog.h"
#include "ui/StatusBox.h"
#include "ui/StatusBoxSink.h"
#include "ui/WizardWindow.h"
#include "ui/pages/ScriptsPage.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>

namespace {

// VBScript's button styles and answers.
constexpr int kButtonStyleMask = 7;
constexpr int kYesNoCancel = 3;
constexpr int kYesNo = 4;
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

} // namespace

// m_lookup is declared after m_scripts, so it is destroyed first and the lambdas holding the raw
// scripts pointer never outlive that controller.
LookupStepActions::LookupStepActions(WizardWindow &window, QStringList scriptFolders)
    : m_window(window)
    , m_engine(std::make_unique<LookupEngine>(window.settings().transferLimits()))
    , m_status(std::make_unique<StatusBoxSink>(window.picNav->txtStatus))
{
    m_engine->setStatusSink(m_status.get());
    m_engine->setScriptMemoryBudget(window.settings().scriptMemoryBytes());
    connectScriptBoxes(window);
    m_engine->InitScriptEngine();
    // An empty list, the default argument, means every folder ScriptFolders::all() gives.
    if (scriptFolders.isEmpty())
        scriptFolders = ScriptFolders::all();
    m_scripts = std::make_unique<ScriptsPageController>(*window.scriptsPage, window.settings(),
                                                        scriptFolders);
    ScriptsPageController *scripts = m_scripts.get();
    m_lookup = std::make_unique<LookupPageController>(LookupPageController::Parts{
        *window.lookupPage, window.fileTable(), *m_engine, window.tempFolderPath(),
        window.messageBoxes(), window.desktop(), window.work(), window.cmdNav,
        // Page 3 lists and runs only the scripts turned on.
        [scripts] {
            QStringList names;
            for (int row : scripts->rowsTurnedOn())
                names.append(scripts->scriptName(row));
            return names;
        },
        [scripts](int row) { return scripts->scriptSource(scripts->rowsTurnedOn().value(row - 1)); },
        [scripts](int row) { return scripts->scriptFileName(scripts->rowsTurnedOn().value(row - 1)); },
        window.settings().scriptTimeLimitSeconds(), m_status.get()});
    // Kept so the destructor can disconnect it.
    m_picturesFollowFiles = AlbumArtFiles::followRemovals(window.fileTable(), window.tempFolderPath());
    // Must come after m_lookup exists, since it sets the lookup page's time limit.
    useServiceSettings();
    // The scripts controller is the context object, so the connection ends when it is destroyed.
    QObject::connect(window.scriptsPage->cmdSettings, &QPushButton::clicked, m_scripts.get(),
                     [this] { openSettings(); });
}

SettingsDialog *LookupStepActions::openSettings()
{
    // Deletes itself on close, so the returned pointer is valid only while the dialog is open;
    // open() returns at once, without waiting for an answer.
    auto *dialog = new SettingsDialog(&m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->showSettings(m_window.settings().serviceSettings());
    QObject::connect(dialog, &QDialog::accepted, m_scripts.get(), [this, dialog] {
        m_window.settings().writeServiceSettings(dialog->values());
        useServiceSettings();
    });
    dialog->open();
    return dialog;
}

// The settings take effect from the next script run on.
void LookupStepActions::useServiceSettings()
{
    const Settings &settings = m_window.settings();
    m_engine->client().setSettings(settings.transferLimits());
    m_engine->cscript().setClientKeys(settings.clientKeys());
    m_engine->cscript().setScriptSettings(settings.scriptSettings());
    m_lookup->setScriptTimeLimitSeconds(settings.scriptTimeLimitSeconds());
}

// A script's MsgBox shows as one of the window's boxes: a question when it
// asks Yes or No, otherwise an information box; InputBox as a text prompt.
void LookupStepActions::connectScriptBoxes(WizardWindow &window)
{
    MessageBoxes &boxes = window.messageBoxes();
    // Captures the window's MessageBoxes by reference, so the window must outlive the engine.
    // Yes/No/Cancel is shown as a plain question: any answer but Yes is reported as No, never as
    // Cancel.
    m_engine->setMsgBoxHandler([&boxes](const QString &prompt, int buttons, const QString &title) {
        const int style = buttons & kButtonStyleMask;
        if (style == kYesNo || style == kYesNoCancel)
            return boxes.question(prompt, title) == MessageBoxes::Answer::Yes ? kAnswerYes : kAnswerNo;
        boxes.information(prompt, title);
        return kAnswerOk;
    });
    QWidget *owner = &window;
    // The window is the dialog's parent, so the prompt opens over it.
    m_engine->setInputBoxHandler([owner](const QString &prompt, const QString &title, const QString &text) {
        return QInputDialog::getText(owner, MessageBoxes::titleOrDefault(title), prompt, QLineEdit::Normal, text);
    });
}

LookupStepActions::~LookupStepActions()
{
    QObject::disconnect(m_picturesFollowFiles);
}

void LookupStepActions::StartNewRun()
{
    m_engine->resetRun();
}

void LookupStepActions::LoadScripts()
{
    m_scripts->LoadScripts();
}

int LookupStepActions::scriptCount() const
{
    return m_scripts->scriptCount();
}

void LookupStepActions::FillLookupPage()
{
    m_lookup->FillLookupPage();
}
