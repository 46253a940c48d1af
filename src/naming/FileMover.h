#pragma once

#include "naming/FileOperations.h"
#include "naming/MoveReport.h"

#include <QHash>

#include <optional>

// Moves one file so that, whatever happens and even if the program is
// killed, the file is afterwards whole at its old or at its new place:
// - on one file system it is renamed (atomic);
// - across file systems it is copied to a partial file in the destination
//   folder, flushed and verified, renamed to its name, and only then is the
//   original deleted; if the original cannot be deleted the copy is taken
//   back, so no file exists twice.
// Missing destination folders are made; folders made for a move that then
// fails are removed again. A change of letter case alone is a real rename,
// also where the file system ignores case.
class FileMover
{
public:
    enum class WhenNameTaken {
        // Never replace: the file gets the first free name "name (2).ext",
        // "name (3).ext", ... Used for the songs.
        UseNumberedName,
        // Replace only a file that this mover itself placed there before
        // under the same rule (and that is still that file); keep any other
        // file and fail. Used for album art: the pictures of one album go to
        // one "Folder.jpg", but a picture the user had is never lost.
        ReplaceOwnFile,
    };

    MoveReport move(const QString &from, const QString &to, WhenNameTaken rule);

private:
    struct Placement;

    MoveReport place(Placement &placement, MoveReport report);
    std::optional<MoveReport> placeOverTakenName(Placement &placement, const MoveReport &report,
                                                 const QString &target);
    MoveReport finish(Placement &placement, MoveReport report, const QString &target);
    bool isOwnFile(const QString &path, const FileOperations::Status &status) const;

    QHash<QString, FileOperations::Status> m_ownFiles;
};
