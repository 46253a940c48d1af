#pragma once

#include <QString>

// File systems on Linux limit one file or folder name to 255 bytes of UTF-8.
inline constexpr qsizetype NameByteLimit = 255;

qsizetype Utf8Length(const QString &text);

// Shortens `name` to at most `maxBytes` bytes of UTF-8, cutting whole
// characters (grapheme clusters) off the end of its stem and dropping spaces
// left at the cut. With `keepExtension` the part from the last "." on
// (".mp3") is kept when it is short enough to leave room for a stem.
// Shortening never leaves a stem that is empty, "." or "..": when the cut
// would, the stem becomes "_" followed by what fits ("_", "_.", "_..").
QString FitToByteLimit(const QString &name, bool keepExtension, qsizetype maxBytes = NameByteLimit);

// "name (n).ext" from "name.ext", fitted to the limit: the name a move uses
// when its first choice is taken.
QString NumberedName(const QString &name, int number);
