#pragma once

#include "vbscript/HostObject.h"

#include <functional>
#include <memory>

class CScript;

namespace vbs {
class Engine;
}

// The objects every lookup script reaches, and the one way an engine is set
// up for a script; the wizard and the script tool both go through prepare().
//
// prepare() sets the language, resets the engine, adds `CScript`, `Web` and
// `Net` in this order, each with global members, registers the CreateObject
// factories and lets pending events run while a script works.
//
// Global names: a name the script defines itself wins; then the objects by
// their own names; then VBScript's built-in functions; then the global members
// of the objects in the order they were added. So a bare `Navigate` is
// CScript's (load and wait), and `Web.Navigate` starts a load without waiting.
class ScriptObjects
{
public:
    using FactoryRegistrar = std::function<void(vbs::Engine &)>;

    ScriptObjects(std::shared_ptr<CScript> cscript, vbs::ObjectRef web, vbs::ObjectRef net,
                  FactoryRegistrar registerFactories = {});

    CScript &cscript() const { return *m_cscript; }
    const vbs::ObjectRef &web() const { return m_web; }
    const vbs::ObjectRef &net() const { return m_net; }

    // Readies `engine` for loading one script and clears an earlier stop
    // request. The engine must live as long as this object is asked to stop it.
    void prepare(vbs::Engine &engine);

    // Ends the running script at once: its waits and transfers end, and the
    // engine stops it with error kStoppedErrorNumber ("The script was
    // stopped"). The request holds until the next prepare(), so that a lookup
    // can see it and try no further script.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }

private:
    std::shared_ptr<CScript> m_cscript;
    vbs::ObjectRef m_web;
    vbs::ObjectRef m_net;
    FactoryRegistrar m_registerFactories;
    vbs::Engine *m_engine = nullptr;
    bool m_stopRequested = false;
};
