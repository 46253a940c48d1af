#pragma once

#include "ConsoleStatusSink.h"
#include "ToolOptions.h"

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
    int runLookup();
    void printCoverUrl();
    // Prints the error report of the last failure and returns the exit status.
    int failWithReport(const QString &lookedUpPath);
    bool loadScript();

    ToolOptions m_options;
    ConsoleStatusSink m_status;
    ScriptHost m_host;       // before the engine: the engine goes first
    vbs::Engine m_engine;
    QString m_source;
};
