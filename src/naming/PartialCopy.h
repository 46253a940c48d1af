#pragma once

#include <QString>

// A whole, verified copy of a file under a partial-file name in another
// folder (see PartialFile.h), for moves between file systems.
struct PartialCopy
{
    QString path;  // the partial file, when the copy succeeded
    QString error; // a sentence for the user otherwise

    bool ok() const { return error.isEmpty(); }
};

// Copies `source` into `folder` (ending with "/"): writes the partial file,
// gives it the source's permissions and times, flushes it to disk (fsync),
// then reads both back and compares them byte for byte.
// On any failure the partial file is removed and the source is untouched.
PartialCopy CopyToPartialFile(const QString &source, const QString &folder);

// Reads both files and compares them byte for byte; false when either
// cannot be read to its end.
bool HaveSameContent(const QString &first, const QString &second);
