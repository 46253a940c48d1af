/*
 * Keeps the three script objects and one stop flag, and readies an engine for each script. CScript
 * reads the flag through its stop check. prepare() records the engine, so a later requestStop()
 * can end that engine's script as well as the waits.
 */
#include "scripthost/ScriptObjects.h"

#include "scripthost/CScript.h"
#include "vbscript/Engine.h"

#include <QCoreApplication>

namespace {

// How often the window gets to handle its events while script code runs.
constexpr int kEventPumpIntervalMs = 20;

} // namespace

ScriptObjects::ScriptObjects(std::shared_ptr<CScript> cscript, vbs::ObjectRef web, vbs::ObjectRef net,
                             FactoryRegistrar registerFactories)
    : m_cscript(std::move(cscript))
    , m_web(std::move(web))
    , m_net(std::move(net))
    , m_registerFactories(std::move(registerFactories))
{
    m_cscript->setStopCheck([this] { return m_stopRequested; });
}

void ScriptObjects::prepare(vbs::Engine &engine)
{
    m_engine = &engine;
    // The flag is cleared only here. A stop therefore stays visible between scripts until the next
    // one is prepared.
    m_stopRequested = false;
    engine.setLanguage(QStringLiteral("VBScript"));
    // reset() comes before the objects and factories are added, so the additions of the earlier
    // script do not carry over.
    engine.reset();
    engine.addObject(QStringLiteral("CScript"), m_cscript, true);
    engine.addObject(QStringLiteral("Web"), m_web, true);
    engine.addObject(QStringLiteral("Net"), m_net, true);
    if (m_registerFactories)
        m_registerFactories(engine);
    engine.setEventPump([] { QCoreApplication::processEvents(); }, kEventPumpIntervalMs);
}

void ScriptObjects::requestStop()
{
    m_stopRequested = true;
    if (m_engine)
        m_engine->requestStop();
}
