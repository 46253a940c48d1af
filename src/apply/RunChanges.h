#pragma once

#include "filetable/write/JournalRecord.h"

#include <QList>

// A tag a run wrote: the edit as its journal keeps it (heads not yet
// restored) and the file right after the write.
struct WrittenTag
{
    FileEditEntry entry;
    FileIdentity after;
};

// What a run did, read from its journal: only what was done to the end. A
// tag write that changed nothing is left out, and so is a move whose
// recorded place is not one the move could have given (the destination, or
// a numbered name beside it; a picture only its destination).
struct RunChanges
{
    QList<WrittenTag> tags;
    QList<MoveEntry> songMoves;
    QList<MoveEntry> albumArt;

    static RunChanges of(const QList<JournalRecord> &records);
};
