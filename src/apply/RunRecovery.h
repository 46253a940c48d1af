#pragma once

#include <QString>
#include <QStringList>

// What recovery did with runs that were cut off (a crash, a kill, a power
// cut).
struct RecoveryReport
{
    QStringList finished;   // files whose interrupted tag write or move was completed
    QStringList leftAlone;  // files changed since by someone else: not touched
    QStringList keptUnread; // journals that cannot be trusted or read, each "path: why"

    bool isEmpty() const { return finished.isEmpty() && leftAlone.isEmpty() && keptUnread.isEmpty(); }
    // A few lines for the user; empty when there is nothing to tell.
    QString text() const;
};

// Runs at start, before each apply run and before an undo. Every journal
// that no live run holds and whose run did not end is replayed: each batch
// recorded but not marked done is finished (tags written again where the
// file is still the one recorded; interrupted moves completed, removing the
// original where a whole copy had already arrived), an undo cut off is
// carried to its end, and the run is marked ended, so it becomes the run
// that undo reverts.
//
// Recovery acts only on files a journal proves are the run's own: a file
// whose recorded identity (device, inode, size, modification time) no longer
// matches is left alone, and a journal that is not the user's own, is a
// symbolic link, or cannot be read whole (damaged, or from a newer version)
// is kept as it is, its files untouched, and named once.
namespace RunRecovery {

RecoveryReport recoverUnfinished();

} // namespace RunRecovery
