#pragma once

// Runs a few lines of script with CScript's members global, as lookup scripts
// see them: `body` is the inside of a function F, and what F returned comes
// back as text ("<error>" when it raised one, described in `error`).

#include "scripthost/CScript.h"
#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

inline QString runCScriptFunction(const QString &body, vbs::ErrorInfo *error = nullptr)
{
    vbs::Engine engine;
    engine.setLanguage("VBScript");
    engine.reset();
    engine.addObject("CScript", std::make_shared<CScript>(), true);
    if (!engine.addCode("Function F()\n" + body + "\nEnd Function"))
        qFatal("does not compile: %s", qPrintable(engine.lastError().description));
    vbs::Variant result;
    const bool ran = engine.run("F", {}, &result);
    if (error)
        *error = engine.lastError();
    return ran ? vbs::toString(result) : QStringLiteral("<error>");
}
