#pragma once

#include "filetable/write/FileEdit.h"

#include <QString>

// Writes the new file of an edit that does not fit in place as a hidden copy
// beside the original (".name.mp3.XXXXXX"), in one sequential pass: the new
// head, the audio copied by the kernel (copy_file_range; holes of a sparse
// file stay holes), the new tail. The
// copy gets the original's owner (where allowed) and permissions. It is not
// flushed: the batch flushes its copies together before they replace their
// originals.
struct OnePassCopy
{
    QString path;
    int fd = -1;
    int error = 0; // errno when the copy could not be made

    bool ok() const { return fd >= 0; }

    // `sourceFd` reads the original, `edit.path`. With `at`, the copy is
    // written there (the caller has removed what a cut-off attempt left) instead of under
    // a fresh name.
    static OnePassCopy write(int sourceFd, const FileEdit &edit, const QString &at = {});

    // Whether `copyPath` is a name write() gives a copy of `path`: hidden,
    // beside it, its name and six letters or digits.
    static bool isCopyNameFor(const QString &copyPath, const QString &path);
};
