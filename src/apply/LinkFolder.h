#pragma once

#include <QString>

// The folder link shown after a run that moved files under the path
// template: the template's text before its first "%", cut after the last
// "/" in it ("~/Music/%artist%/%album%/" gives "~/Music/"). Empty when that
// text holds no "/".
QString LinkFolderText(const QString &pathTemplate);

// The folder a click on the link opens: "~" stands for the home folder, and
// a relative text is taken from `baseFolder` (the folder the moved files came
// from), the way the templates are. Empty for an empty link.
QString LinkFolderToOpen(const QString &linkText, const QString &baseFolder);
