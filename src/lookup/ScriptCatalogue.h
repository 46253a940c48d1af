#pragma once

#include "lookup/CatalogueScript.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Builds the list of installed lookup scripts in the order a lookup tries
// them. Scripts are met folder by folder, each folder in name order. Every
// script with a saved position (icon or not) comes in the order of the saved
// positions, so the order the user last left comes back whole; scripts
// without one (newly installed) follow in the order they were met.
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

    // Orders `rows` by their saved positions (one per row, nothing for none).
    static void order(QList<CatalogueScript> &rows, const QList<std::optional<int>> &positions);

    // Script files are usually UTF-8 on Linux; text that is not valid UTF-8
    // is read as Windows-1252, one character per byte, as the Windows program
    // read its scripts.
    static QString decodeSource(const QByteArray &bytes);

    static QString nameOf(const QString &scriptFile);
};
