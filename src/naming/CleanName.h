#pragma once

#include "naming/NameResult.h"

#include <QString>

// Makes an expanded template usable as a folder path (isPath) or as a file
// name: every forbidden character becomes one space, and spaces at both ends
// are removed; spaces inside stay, runs of them are not merged.
//
// Forbidden everywhere: / : * ? " < > | and the backslash, plus the control
// characters (U+0000 to U+001F), which would cut or garble a Linux path.
// In a path the "/" is the separator and stays; its root ("/", "~/", "./" or
// "../" at the start) is set aside unchanged.
//
// Fails when the result names nothing: a path without any folder name (""
// or "/" alone), a file name that is empty, "." or "..".
// Names longer than the file system allows (255 bytes) are shortened; a file
// name keeps its extension. Shortening keeps every folder level and makes no
// "." or ".." (see FitToByteLimit).
NameResult CleanName(const QString &text, bool isPath);

// The root a path starts from: "/", "~/" (home), "./" or "../"; empty for
// a bare relative path.
QString PathRoot(const QString &path);

// True for the characters CleanName replaces (the "/" counts only for names).
bool IsForbiddenNameCharacter(QChar c, bool isPath);
