#pragma once

#include "ConsoleStatusSink.h"
#include "ToolOptions.h"

#include "lookup/ScriptResult.h"
#include "scripthost/ScriptHost.h"
#include "vbscript/Engine.h"

// One run of vodovev-script: the script is loaded into a fresh engine bound
// exactly as the wizard binds it (CScript, Web without a view, Net), with the
// transfer limits of the wizard's settings file, then
// either GetTagInfo and GetAlbumCoverURL are called and their results
// printed, or, with --run, only the script's own statements run.
class ScriptTool
{
public:
    explicit ScriptTool(ToolOptions options);

    // The program's exit status.
    int run();

private:
    // Loads the script afresh (as the wizard does for every file) and looks
    // up one file with the four GetTagInfo arguments.
    int lookUp(const QStringList &tagInfoArguments);
    int lookUpMusicFiles();
    int runLookup(const QStringList &tagInfoArguments);
    void printExtraFields(const ScriptResult &info);
    void printCoverUrl(const QString &lookedUpPath);
    // Prints the error report of the last failure and returns the exit status.
    int failWithReport(const QString &lookedUpPath);
    QString errorReport(const vbs::ErrorInfo &error, const QString &lookedUpPath) const;
    bool loadScript();

    ToolOptions m_options;
    ConsoleStatusSink m_status;
    ScriptHost m_host;       // before the engine: the engine goes first
    vbs::Engine m_engine;
    QString m_source;
};
