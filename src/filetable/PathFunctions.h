#pragma once

#include <QString>

// Small path helpers used throughout the program. "/" is the only separator.

// Text up to and including the last "/"; empty when there is none.
QString FolderOf(const QString &path);
// Text after the last "/", spaces at both ends removed; empty when there is no "/".
QString FileNameOf(const QString &path);
// True when the path exists, folders included.
bool FileExists(const QString &path);
// Last four characters of a text longer than three characters, else empty. Case kept.
QString FileExt4(const QString &name);
// True when the lower-cased FileExt4 is ".mp3".
bool HasMp3Extension(const QString &path);
