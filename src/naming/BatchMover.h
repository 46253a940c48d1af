#pragma once

#include "naming/FileMover.h"
#include "naming/MoveQueue.h"

#include <functional>

// Carries out the queued moves of an apply run, one file after another, and
// the single album-art moves during it. One BatchMover serves one apply run,
// so that album art it placed earlier in the run may be replaced later in it.
class BatchMover
{
public:
    // Called before each move with the number of moves done so far, the
    // number in all and the file about to move, and once more at the end
    // (done == total, empty file). Returning false stops the batch before the
    // next file; the moves left are reported as not attempted.
    using Progress = std::function<bool(int done, int total, const QString &currentFile)>;

    struct Result
    {
        QList<MoveReport> reports; // one per queued move, in queue order
        bool stopped = false;

        QList<MoveReport> failures() const; // the moves that did not happen
    };

    // Moves every queued file (see FileMover for how) and empties the queue.
    // A file never replaces another: when its name is taken, by a file that
    // was there before or by an earlier move of this batch, it gets the first
    // free numbered name, "name (2).ext".
    Result MoveQueued(MoveQueue &queue, const Progress &progress = {});

    // Moves one file at once (the album art), replacing only a file that this
    // mover itself placed there earlier.
    MoveReport MoveFile(const QString &from, const QString &to);

private:
    FileMover m_mover;
};
