#pragma once

#include <QString>

// A file that is being copied into a destination folder lives under a
// temporary hidden name ending in ".vodovev-part" until it is whole and
// flushed to disk; only then is it renamed to its real name. A file with this
// ending is therefore never a song: it is what a killed run left behind, and
// its original is still in place.
inline constexpr QLatin1StringView PartialFileSuffix(".vodovev-part");

bool IsPartialFile(const QString &path);

// A fresh name for a partial file in `folder` (ending with "/"), carrying
// the id of the process that writes it: ".<process>-<random>.vodovev-part".
QString NewPartialFileName(const QString &folder);

// The process that wrote the partial file at `path`, or 0 when its name
// does not say.
qint64 PartialFileWriter(const QString &path);
