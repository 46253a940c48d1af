#pragma once

#include "filetable/write/FileIdentity.h"
#include "filetable/write/FileEdit.h"
#include "filetable/write/HeadChange.h"

#include <QDataStream>
#include <QList>
#include <QString>
#include <QStringList>

// A tag write as the journal keeps it. The journal holds only the bytes of
// the heads that differ (see HeadChange): an entry read back has empty heads
// in `edit` until restoreHeads() reads the rest from the file.
struct FileEditEntry
{
    FileEdit edit;
    QString copyPath; // the hidden copy that replaces the file; empty when written in place
    HeadChange headChange; // as read from the journal

    // Puts the whole old and new heads into `edit` from `headChange` and
    // the file open at `fd`. False when the file no longer holds what the
    // journal recorded.
    bool restoreHeads(int fd)
    {
        const std::optional<HeadChange::Heads> heads = headChange.rebuild(fd);
        if (!heads)
            return false;
        edit.oldHead = heads->oldHead;
        edit.newHead = heads->newHead;
        return true;
    }
};

// A file moved by a run: a song, or album art the run placed.
struct MoveEntry
{
    QString from;
    QString to;
    QString placedAt;         // where it went; empty when it did not move
    bool albumArt = false;
    // Before the move (MoveBatch): the file at `from`, which recovery moves
    // only while it is still that file. After it: the file at `placedAt`.
    FileIdentity after;
    QStringList createdFolders; // folders the move made, outermost first
};

// One record of a run's journal. A batch is recorded before any of its files
// is touched and marked done after all of them are on disk.
struct JournalRecord
{
    // CopyPlanned names a file (edits, path only) before the hidden copy
    // that will replace it is made, so that recovery can clear away a copy
    // left by a batch a crash cut off before it was recorded.
    enum class Type : quint8 { RunStart = 1, TagBatch, TagBatchDone, MoveBatch, MoveBatchDone, RunEnd, CopyPlanned };
    enum class RunKind : quint8 { Apply = 1, Undo, Single };

    Type type = Type::RunStart;
    RunKind kind = RunKind::Apply; // RunStart
    QString undoes;               // RunStart of an undo: the journal of the run it undoes
    quint32 batch = 0;
    QList<FileEditEntry> edits;   // TagBatch
    QList<FileIdentity> after;   // TagBatchDone: each file once written (size -1: not written)
    QList<MoveEntry> moves;      // MoveBatch (from and to), MoveBatchDone (all)
};

inline QDataStream &operator<<(QDataStream &out, const FileEditEntry &entry)
{
    const FileEdit &edit = entry.edit;
    // An entry read back and never restored still has its change.
    const bool restored = !edit.oldHead.isEmpty() || !edit.newHead.isEmpty();
    const HeadChange head = restored ? HeadChange::between(edit.oldHead, edit.newHead) : entry.headChange;
    return out << edit.path << edit.before << head << edit.oldTail << edit.newTail << entry.copyPath;
}

inline QDataStream &operator>>(QDataStream &in, FileEditEntry &entry)
{
    FileEdit &edit = entry.edit;
    return in >> edit.path >> edit.before >> entry.headChange >> edit.oldTail >> edit.newTail >> entry.copyPath;
}

inline QDataStream &operator<<(QDataStream &out, const MoveEntry &move)
{
    return out << move.from << move.to << move.placedAt << move.albumArt << move.after << move.createdFolders;
}

inline QDataStream &operator>>(QDataStream &in, MoveEntry &move)
{
    return in >> move.from >> move.to >> move.placedAt >> move.albumArt >> move.after >> move.createdFolders;
}

inline QDataStream &operator<<(QDataStream &out, const JournalRecord &record)
{
    return out << quint8(record.type) << quint8(record.kind) << record.undoes << record.batch << record.edits
               << record.after << record.moves;
}

inline QDataStream &operator>>(QDataStream &in, JournalRecord &record)
{
    quint8 type = 0;
    quint8 kind = 0;
    in >> type >> kind >> record.undoes >> record.batch >> record.edits >> record.after >> record.moves;
    record.type = JournalRecord::Type(type);
    record.kind = JournalRecord::RunKind(kind);
    return in;
}
