#pragma once

#include <QString>
#include <QStringList>

// What became of one requested move.
struct MoveReport
{
    enum class Result {
        Moved,        // the file is now at `placedAt`
        Failed,       // the file is still at `from` (or was already gone); see `reason`
        NotAttempted, // the batch was stopped before this move
    };

    QString from;
    QString to;       // the destination asked for
    QString placedAt; // where the file went: `to`, or "name (2).ext" when `to` was taken
    Result result = Result::NotAttempted;
    QString reason;   // a sentence for the user when not moved
    QStringList createdFolders; // folders made for the move, outermost first

    bool moved() const { return result == Result::Moved; }
};
