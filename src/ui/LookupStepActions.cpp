#include "ui/LookupStepActions.h"

#include "filetable/AlbumArtFiles.h"
#include "lookup/LookupEngine.h"
#include "lookup/ScriptFolders.h"
#include "ui/LookupPageController.h"
#include "ui/NavigationBar.h"
#include "ui/ScriptsPageController.h"
#include "ui/StatusBoxSink.h"
#include "ui/WizardWindow.h"

#include <QListWidget>

LookupStepActions::LookupStepActions(WizardWindow &window, QStringList scriptFolders)
    : m_engine(std::make_unique<LookupEngine>())
    , m_status(std::make_unique<StatusBoxSink>(window.picNav->txtStatus))
{
    m_engine->setStatusSink(m_status.get());
    m_engine->InitScriptEngine();
    if (scriptFolders.isEmpty())
        scriptFolders = ScriptFolders::all();
    m_scripts = std::make_unique<ScriptsPageController>(*window.scriptsPage, window.settings(),
                                                        scriptFolders);
    ScriptsPageController *scripts = m_scripts.get();
    m_lookup = std::make_unique<LookupPageController>(LookupPageController::Parts{
        *window.lookupPage, window.fileTable(), *m_engine, window.tempFolderPath(),
        window.messageBoxes(), window.desktop(), window.work(), window.cmdNav,
        [scripts] {
            QStringList names;
            for (int row = 1; row <= scripts->scriptCount(); ++row)
                names.append(scripts->scriptName(row));
            return names;
        },
        [scripts](int row) { return scripts->scriptSource(row); }});
    m_picturesFollowFiles = AlbumArtFiles::followRemovals(window.fileTable(), window.tempFolderPath());
}

LookupStepActions::~LookupStepActions()
{
    QObject::disconnect(m_picturesFollowFiles);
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
