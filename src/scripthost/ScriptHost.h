#pragma once

#include "scripthost/http/HttpSettings.h"
#include "scripthost/ScriptObjects.h"

#include <memory>

class CScript;
class HttpClient;
class Net;
class StatusSink;
class Web;

namespace vbs {
class Engine;
}

// The program's one set of script objects: the transfer layer, the browser
// `Web`, the transfer object `Net` and the helper `CScript`, bound together
// (CScript's waits follow Web; a stop reaches the waits, the transfers and
// the engine). The wizard keeps one for its whole run, the script tool one
// per run. Engines prepared here must be reset or destroyed before it.
class ScriptHost
{
public:
    explicit ScriptHost(const HttpSettings &settings = HttpSettings());
    ~ScriptHost();

    HttpClient &http() const { return *m_http; }
    Web &web() const { return *m_web; }
    Net &net() const { return *m_net; }
    CScript &cscript() const { return *m_cscript; }

    // Readies `engine` for one script: see ScriptObjects::prepare(). The run
    // memory is brought within its bounds here, as each lookup starts.
    void prepare(vbs::Engine &engine);

    // Where CScript's status lines and the notes on cached answers go.
    void setStatusSink(StatusSink *sink);

    // Starts a new run: forgets the scripts' run memory and the kept answers.
    void resetRun();

    // Stops the running script, its waits and every transfer now running.
    void requestStop();
    bool stopRequested() const { return m_objects->stopRequested(); }

private:
    std::unique_ptr<HttpClient> m_http;
    std::shared_ptr<Web> m_web;
    std::shared_ptr<Net> m_net;
    std::shared_ptr<CScript> m_cscript;
    std::unique_ptr<ScriptObjects> m_objects;
};
