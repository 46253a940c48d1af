#pragma once

#include "lookup/CatalogueScript.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Builds the list of installed lookup scripts in the order a lookup tries
// them. Scripts are met folder by folder, each folder in name order; a
// script with an icon is placed by its saved position (inserted as row p when
// p is at most the row count + 1, else appended), a script without an icon is
// appended. Because rows are placed one at a time, the saved order comes back
// only where the order in which the scripts are met allows it.
class ScriptCatalogue
{
public:
    // The saved position of a script by name, as stored text; empty when none.
    using PositionLookup = std::function<QString(const QString &scriptName)>;

    // The ".als" files of the folders (any letter case of the extension),
    // each folder in name order. A script in a later folder takes the place
    // of one with the same name in an earlier folder, so a user's own copy
    // wins over the shipped one.
    static QStringList listScriptFiles(const QStringList &folders);

    // Reads the files into catalogue rows. A file that cannot be read is left
    // out; an icon that cannot be read leaves its row without icon.
    static QList<CatalogueScript> build(const QStringList &scriptFiles, const PositionLookup &positions);

    // The row number (from 1) a stored text names; nothing for text that is
    // not a whole number from 1 up.
    static std::optional<int> parsePosition(const QString &stored);

    // Puts `script` into `rows` by the insertion rule.
    static void place(QList<CatalogueScript> &rows, CatalogueScript script, std::optional<int> position);

    // Script files are usually UTF-8 on Linux; text that is not valid UTF-8
    // is read as Windows-1252, one character per byte, as the Windows program
    // read its scripts.
    static QString decodeSource(const QByteArray &bytes);

    static QString nameOf(const QString &scriptFile);
};
