#pragma once

#include <QStringList>

// Entries of a folder whose names are not valid UTF-8. Qt reads every file
// name as UTF-8, so such a file cannot be opened by the name Qt gives it;
// Add Folder lists these entries for the user instead of passing over them
// without a word.
namespace UndecodableNames {

// The visible MP3 files (name ending in ".mp3", any letter case) and the
// visible folders directly in `folder` whose names are not valid UTF-8, as
// paths for showing: the folder, "/", and the name with each byte that
// cannot be read shown as U+FFFD; a folder's path ends with "/".
QStringList in(const QString &folder);

} // namespace UndecodableNames
