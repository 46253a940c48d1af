#pragma once

#include "filetable/write/FileIdentity.h"
#include "filetable/write/FileEdit.h"

#include <QDataStream>
#include <QList>
#include <QString>
#include <QStringList>

// A tag write as the journal keeps it.
struct FileEditEntry
{
    FileEdit edit;
    QString copyPath; // the hidden copy that replaces the file; empty when written in place
};

// A file moved by a run: a song, or album art the run placed.
struct MoveEntry
{
    QString from;
    QString to;
    QString placedAt;         // where it went; empty when it did not move
    bool albumArt = false;
    FileIdentity after;       // the file at `placedAt` right after the move
    QStringList createdFolders; // folders the move made, outermost first
};

// One record of a run's journal. A batch is recorded before any of its files
// is touched and marked done after all of them are on disk.
struct JournalRecord
{
    enum class Type : quint8 { RunStart = 1, TagBatch, TagBatchDone, MoveBatch, MoveBatchDone, RunEnd };
    enum class RunKind : quint8 { Apply = 1, Undo, Single };

    Type type = Type::RunStart;
    RunKind kind = RunKind::Apply; // RunStart
    quint32 batch = 0;
    QList<FileEditEntry> edits;   // TagBatch
    QList<FileIdentity> after;   // TagBatchDone: each file once written (size -1: not written)
    QList<MoveEntry> moves;      // MoveBatch (from and to), MoveBatchDone (all)
};

inline QDataStream &operator<<(QDataStream &out, const FileEditEntry &entry)
{
    return out << entry.edit << entry.copyPath;
}

inline QDataStream &operator>>(QDataStream &in, FileEditEntry &entry)
{
    return in >> entry.edit >> entry.copyPath;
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
    return out << quint8(record.type) << quint8(record.kind) << record.batch << record.edits << record.after
               << record.moves;
}

inline QDataStream &operator>>(QDataStream &in, JournalRecord &record)
{
    quint8 type = 0;
    quint8 kind = 0;
    in >> type >> kind >> record.batch >> record.edits >> record.after >> record.moves;
    record.type = JournalRecord::Type(type);
    record.kind = JournalRecord::RunKind(kind);
    return in;
}
