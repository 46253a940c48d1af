#pragma once

#include <QString>
#include <QStringList>

// What recovery did with runs that were cut off (a crash, a kill, a power
// cut).
struct RecoveryReport
{
    QStringList finished;   // files whose interrupted tag write or move was completed
    QStringList leftAlone;  // files changed since by someone else: not touched

    bool isEmpty() const { return finished.isEmpty() && leftAlone.isEmpty(); }
    // A few lines for the user; empty when there is nothing to tell.
    QString text() const;
};

// Runs at start and before each apply run. Every journal that no live run
// holds and whose run did not end is replayed: each batch recorded but not
// marked done is finished (tags written again where the file is still the
// one recorded; interrupted moves completed, removing the original where a
// whole copy had already arrived), and the run is marked ended, so it
// becomes the run that undo reverts.
namespace RunRecovery {

RecoveryReport recoverUnfinished();

} // namespace RunRecovery
