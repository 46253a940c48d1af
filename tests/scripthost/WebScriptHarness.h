#pragma once

// An engine bound like the wizard binds the web objects, for tests that run
// real script code against them.

#include "scripthost/http/HttpClient.h"
#include "scripthost/XmlObjects.h"

#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

#include <QCoreApplication>
#include <QString>

struct WebScriptHarness
{
    HttpClient client;
    vbs::Engine engine;

    explicit WebScriptHarness(HttpSettings settings = {}) : client(settings)
    {
        engine.setLanguage(QStringLiteral("VBScript"));
        engine.reset();
        registerXmlObjects(engine, client);
        // Scripts that poll (Do While x.StillExecuting : Loop) need events to run.
        engine.setEventPump([] { QCoreApplication::processEvents(); });
    }

    // Runs statements; "" when they ran, else "error <number>: <description>".
    QString run(const QString &code)
    {
        if (engine.addCode(code))
            return {};
        return describe(engine.lastError());
    }

    // The value of an expression as text (Null as "Null"), or the error as run() gives it.
    QString value(const QString &expression)
    {
        vbs::Variant result;
        if (!engine.evaluate(expression, &result))
            return describe(engine.lastError());
        if (result.isNull())
            return QStringLiteral("Null");
        if (result.isObject())
            return result.isNothing() ? QStringLiteral("Nothing") : QStringLiteral("object");
        try {
            return vbs::toString(result);
        } catch (const vbs::ScriptError &error) {
            return QStringLiteral("error %1: %2").arg(error.number()).arg(error.description());
        }
    }

    static QString describe(const vbs::ErrorInfo &error)
    {
        return QStringLiteral("error %1: %2").arg(error.number).arg(error.description);
    }
};
