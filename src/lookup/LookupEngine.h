#pragma once

#include "scripthost/http/HttpSettings.h"

#include "vbscript/Engine.h"

#include <QString>
#include <QStringList>

#include <memory>

class CScript;
class HttpClient;
class Net;
class ScriptHost;
class StatusSink;
class Web;

// The one script engine of the wizard with the objects every lookup script
// reaches: CScript, the browser Web and the transfer object Net (which also
// downloads album art), plus the XML request and document objects.
// Everything runs on the caller's thread; while a script waits, window
// events run.
class LookupEngine
{
public:
    explicit LookupEngine(const HttpSettings &limits = HttpSettings());
    ~LookupEngine();
    LookupEngine(const LookupEngine &) = delete;
    LookupEngine &operator=(const LookupEngine &) = delete;

    Web &web() const;
    Net &net() const;
    CScript &cscript() const;
    HttpClient &client() const;
    void setStatusSink(StatusSink *sink);
    // What the loaded script may hold in memory (see vbs::Engine::setMemoryBudget).
    void setScriptMemoryBudget(qint64 bytes) { m_engine.setMemoryBudget(bytes); }
    // What a script's MsgBox and InputBox show.
    void setMsgBoxHandler(vbs::Engine::MsgBoxHandler handler) { m_engine.setMsgBoxHandler(std::move(handler)); }
    void setInputBoxHandler(vbs::Engine::InputBoxHandler handler)
    {
        m_engine.setInputBoxHandler(std::move(handler));
    }

    // Language, reset, then CScript, Web and Net with global members.
    void InitScriptEngine();
    // InitScriptEngine, then the script's source; false when it does not
    // compile or a top-level statement fails (see lastError()).
    bool LoadScript(const QString &source);
    // GetTagInfo(path, artist, album, title); false on a script error.
    bool GetTagInfo(const QString &path, const QString &artist, const QString &album,
                    const QString &title, vbs::Variant *result);
    // The picture address the loaded script offers; empty when it offers
    // none, lacks the function or fails in it.
    QString GetAlbumCoverURL();
    vbs::ErrorInfo lastError() const { return m_engine.lastError(); }

    // Ends the running script and its transfers at once. The request holds
    // until the next InitScriptEngine, so a lookup tries no further script.
    void requestStop();
    bool stopRequested() const;
    bool isRunning() const { return m_engine.isRunning(); }

    // Starts a new run (the wizard is back at its file list): the scripts'
    // run memory and the answers kept from the web are forgotten.
    void resetRun();

private:
    // Declared after the host, so that the engine ends before the objects it was given.
    std::unique_ptr<ScriptHost> m_host;
    vbs::Engine m_engine;
};
