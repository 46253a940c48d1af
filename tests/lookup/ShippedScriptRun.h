#pragma once

// Runs one of the shipped lookup scripts, with its service addresses pointed
// at a test server, and reads back what it found and the status it wrote.

#include "LookupTestFiles.h"

#include "lookup/LookupEngine.h"
#include "lookup/ScriptCatalogue.h"
#include "lookup/ScriptResult.h"
#include "scripthost/CScript.h"
#include "scripthost/StatusSink.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

inline QByteArray lookupTestData(const QString &name)
{
    return sourceFile("tests/lookup/data/" + name);
}

// The source of a shipped script with its service addresses replaced:
// `addresses` maps a script variable such as "SearchAddress" to the address
// it should hold instead of the live service's.
inline QString shippedScriptSource(const QString &scriptName, const QMap<QString, QString> &addresses)
{
    QString source = ScriptCatalogue::decodeSource(sourceFile("scripts/" + scriptName));
    for (auto it = addresses.begin(); it != addresses.end(); ++it)
        source.replace(QRegularExpression(it.key() + R"( = "[^"]*")"), it.key() + " = \"" + it.value() + "\"");
    return source;
}

class ShippedScriptRun : public StatusSink
{
public:
    ShippedScriptRun(const QString &scriptName, const QMap<QString, QString> &addresses)
    {
        m_source = shippedScriptSource(scriptName, addresses);
        m_engine.setStatusSink(this);
    }

    ScriptResult lookUp(const QString &path, const QString &artist, const QString &album, const QString &title)
    {
        m_status.clear();
        if (!m_engine.LoadScript(m_source))
            qFatal("shipped script does not load: %s line %d", qPrintable(m_engine.lastError().description),
                   m_engine.lastError().line);
        vbs::Variant result;
        if (!m_engine.GetTagInfo(path, artist, album, title, &result))
            qFatal("GetTagInfo failed: %d %s line %d", m_engine.lastError().number,
                   qPrintable(m_engine.lastError().description), m_engine.lastError().line);
        return ScriptResult::read(result);
    }

    // Application keys the script reads with ClientKey(service).
    void setClientKeys(const QMap<QString, QString> &keys) { m_engine.cscript().setClientKeys(keys); }
    // Settings the script reads with Setting(name), such as CoverSize.
    void setScriptSettings(const QMap<QString, QString> &settings) { m_engine.cscript().setScriptSettings(settings); }

    QString coverUrl() { return m_engine.GetAlbumCoverURL(); }
    QString status() const { return m_status; }

    void appendStatusText(const QString &text) override { m_status += text; }

private:
    LookupEngine m_engine;
    QString m_source;
    QString m_status;
};
