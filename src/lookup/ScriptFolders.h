#pragma once

#include <QStringList>

// Where lookup scripts are installed. The shipped scripts live in "scripts"
// beside the program in a build tree, and in "../share/vodovev/scripts"
// from the program's folder once installed (/usr/bin/vodovev finds
// /usr/share/vodovev/scripts). A user installs scripts without root into the
// "scripts" folder of the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share, then Vozarov/Vodovev/scripts). Paths end with "/".
namespace ScriptFolders {

QString shipped();
// The shipped folder for a program in `programFolder`: "scripts" beside it
// when that folder exists, else the installed place.
QString shippedFor(const QString &programFolder);
QString perUser();
// Both, the shipped folder first.
QStringList all();

} // namespace ScriptFolders
