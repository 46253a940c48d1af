#pragma once

// Files of the source tree that the lookup tests read (shipped and example
// scripts, stored answers), and a script result's fields as texts.

#include "lookup/ScriptResult.h"

#include <QFile>
#include <QStringList>

// `relativePath` from the top of the source tree; the test stops when it is missing.
inline QByteArray sourceFile(const QString &relativePath)
{
    QFile file(QStringLiteral(VODOVEV_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing %s", qPrintable(relativePath));
    return file.readAll();
}

// The six fields, "<none>" for one the script left as it was.
inline QStringList fieldsOf(const ScriptResult &result)
{
    QStringList fields;
    for (const auto &field : result.fields)
        fields.append(field.value_or(QStringLiteral("<none>")));
    return fields;
}
