#pragma once

#include <QString>

// Where the write journals live ($XDG_STATE_HOME/vodovev/, by default
// ~/.local/state/vodovev/), and the checks that make a journal trusted: a
// journal tells recovery and undo which files to write, move and delete, so
// only one the user's own runs wrote is read. The folder is private (mode
// 700), the user's own and not a symbolic link; a journal is a regular file
// of the user's own, opened without following links.
namespace JournalFolder {

// The folder's path; made (private) when missing.
QString path();

// Why the folder cannot hold trusted journals, as a clause ("it is a
// symbolic link"), or empty. A folder of the user's own that others may enter is made private.
QString problem();

// Opens the journal at `path` with `flags` (O_NOFOLLOW added); -1 with errno
// set when it is a link, not a regular file or not the user's own (EPERM).
int openOwn(const QString &path, int flags);

} // namespace JournalFolder
