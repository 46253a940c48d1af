#pragma once

#include <QString>

class FileTable;

// Adds one MP3 file by its full path: passes over a path already listed (any
// letter case) and a file that cannot be read, silently. Returns whether a row
// was appended. Reads the file on the calling thread; for many files use
// FileAdder.
bool AddFile(FileTable &table, const QString &path);
