#pragma once

#include <QString>

// Whole files as lookup scripts read and write them: one Windows-1252 byte
// per character, no byte-order mark, line endings untouched. Failures throw
// vbs::ScriptError with the usual file error numbers: 76 "Path not found" for
// a missing folder, 70 "Permission denied", 75 "Path/File access error" for a
// folder name or a file that cannot be opened.
//
// Scripts written for Windows build paths with backslashes (AppPath & "\x.txt");
// a backslash is taken as the path separator, as it is there.
namespace ScriptFileText {

// The file's content; a missing file in an existing folder is created empty.
QString read(const QString &path);

// Makes text the file's whole content. The new content is written beside the
// file and renamed over it, so a failed write leaves the old file as it was.
// A file without write permission is refused rather than replaced.
void write(const QString &path, const QString &text);

} // namespace ScriptFileText
