#pragma once

#include "naming/FileMove.h"

#include <QList>

// The moves the apply run collects, to be carried out together afterwards
// by BatchMover::MoveQueued.
class MoveQueue
{
public:
    // Queues the move of `from` to the full path `to` unless both name the
    // same file: the same folder (compared by ShortPath) and exactly the same
    // file name. A change of letter case alone is a real rename and is queued.
    // Returns whether the move was queued.
    bool QueueMove(const QString &from, const QString &to);

    const QList<FileMove> &moves() const { return m_moves; }
    int MoveCount() const { return int(m_moves.size()); }
    bool isEmpty() const { return m_moves.isEmpty(); }

    // Takes the move queued `index`-th (from 0) out again.
    void removeAt(qsizetype index) { m_moves.removeAt(index); }

    // Hands the queued moves over and leaves the queue empty.
    QList<FileMove> takeAll();

    // The canonical form of an existing folder (symlinks, "." and ".."
    // resolved), ending with "/"; the empty text when the folder does not
    // exist. Two spellings of one folder give the same text.
    static QString ShortPath(const QString &folder);

private:
    static QString sameFileKey(const QString &path);

    QList<FileMove> m_moves;
};
