/*
 * Builds the script objects and binds them together. The single HttpClient is owned here. Web and
 * Net hold references to it, CScript waits on Web, and the client's stop check asks ScriptObjects.
 * That last link is why requestStop() reaches the engine, the waits and the transfers alike.
 */
#include "scripthost/ScriptHost.h"

#include "scripthost/CScript.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/Net.h"
#include "scripthost/browser/Web.h"
#include "scripthost/XmlObjects.h"

// Members are built in declaration order, and m_http is declared first, so *m_http already exists
// when Web and Net take a reference to it.
ScriptHost::ScriptHost(const HttpSettings &settings)
    : m_http(std::make_unique<HttpClient>(settings))
    , m_web(std::make_shared<Web>(*m_http))
    , m_net(std::make_shared<Net>(*m_http))
    , m_cscript(std::make_shared<CScript>())
{
    m_cscript->setBrowser(m_web.get());
    HttpClient &http = *m_http;
    // The factory lambda captures the client by reference, so every XmlHttpRequest or XmlDocument
    // a script creates uses this host's client.
    m_objects = std::make_unique<ScriptObjects>(
        m_cscript, m_web, m_net, [&http](vbs::Engine &engine) { registerXmlObjects(engine, http); });
    m_http->setStopCheck([this] { return m_objects->stopRequested(); });
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::prepare(vbs::Engine &engine)
{
    m_objects->prepare(engine);
    m_cscript->runMemory().trim();
}

void ScriptHost::setStatusSink(StatusSink *sink)
{
    m_cscript->setStatusSink(sink);
    m_http->answers().setStatusSink(sink);
}

void ScriptHost::resetRun()
{
    m_cscript->runMemory().clear();
    m_http->answers().clear();
}

void ScriptHost::requestStop()
{
    m_objects->requestStop();
    m_http->stopAll();
}
