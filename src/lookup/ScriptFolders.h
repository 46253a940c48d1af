#pragma once

#include <QStringList>

// Where lookup scripts are installed: the "scripts" folder beside the program
// (shipped scripts, installed with the program) and the user's own
// "scripts" folder under the data folder (~/.local/share/Vozarov/Vodovev/
// scripts), where a user installs scripts without root. Paths end with "/".
namespace ScriptFolders {

QString shipped();
QString perUser();
// Both, the shipped folder first.
QStringList all();

} // namespace ScriptFolders
