/*
 * Forwards each call either to the script host, which owns CScript, Web, Net and the HTTP client,
 * or to the vbs engine. The host prepares the engine before a script's code is added. GetTagInfo
 * and GetAlbumCoverURL then run the loaded script's functions by name.
 */
#include "lookup/LookupEngine.h"

#include "scripthost/CScript.h"
#include "scripthost/http/HttpClient.h"
#include "scripthost/http/Net.h"
#include "scripthost/ScriptHost.h"
#include "scripthost/browser/Web.h"
#include "vbscript/Coerce.h"

LookupEngine::LookupEngine(const HttpSettings &limits)
    : m_host(std::make_unique<ScriptHost>(limits))
{
}

LookupEngine::~LookupEngine()
{
    // The destructor body runs before any member is destroyed, so the host's objects still exist
    // while the engine is reset.
    m_engine.reset();
}

Web &LookupEngine::web() const
{
    return m_host->web();
}

Net &LookupEngine::net() const
{
    return m_host->net();
}

CScript &LookupEngine::cscript() const
{
    return m_host->cscript();
}

HttpClient &LookupEngine::client() const
{
    return m_host->http();
}

void LookupEngine::setStatusSink(StatusSink *sink)
{
    m_host->setStatusSink(sink);
}

void LookupEngine::InitScriptEngine()
{
    m_host->prepare(m_engine);
}

bool LookupEngine::LoadScript(const QString &source)
{
    // Each load prepares the engine again before adding the source, so a new script starts from a
    // prepared engine.
    InitScriptEngine();
    return m_engine.addCode(source);
}

bool LookupEngine::GetTagInfo(const QString &path, const QString &artist, const QString &album,
                              const QString &title, vbs::Variant *result)
{
    return m_engine.run(QStringLiteral("GetTagInfo"), {path, artist, album, title}, result);
}

QString LookupEngine::GetAlbumCoverURL()
{
    vbs::Variant address;
    if (!m_engine.run(QStringLiteral("GetAlbumCoverURL"), {}, &address))
        return {};
    // Objects, arrays and Null give no address; other values are converted to text, and a
    // conversion that raises a script error also yields empty.
    if (address.isObject() || address.isArray() || address.isNull())
        return {};
    try {
        return vbs::toString(address);
    } catch (const vbs::ScriptError &) {
        return {};
    }
}

void LookupEngine::requestStop()
{
    m_host->requestStop();
}

bool LookupEngine::stopRequested() const
{
    return m_host->stopRequested();
}

void LookupEngine::resetRun()
{
    m_host->resetRun();
}
