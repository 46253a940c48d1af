/*
 * Reads a journal in order and keeps only finished work. A TagBatch's edits are remembered by
 * batch number and paired, by position, with the after-identities of its TagBatchDone; moves come
 * only from MoveBatchDone records.
 */
#include "apply/RunChanges.h"

#include "apply/MovePlaces.h"

#include <QHash>

namespace {

using Type = JournalRecord::Type;

bool changesNothing(const FileEditEntry &entry)
{
    const HeadChange &head = entry.headChange;
    // Equal head length and checksum and an equal tail mean the write left the file as it was.
    return head.oldLength == head.newLength && head.oldChecksum == head.newChecksum
           && entry.edit.oldTail == entry.edit.newTail;
}

} // namespace

RunChanges RunChanges::of(const QList<JournalRecord> &records)
{
    QHash<quint32, QList<FileEditEntry>> batches;
    RunChanges changes;
    for (const JournalRecord &record : records) {
        if (record.type == Type::TagBatch)
            batches.insert(record.batch, record.edits);
        if (record.type == Type::TagBatchDone) {
            const QList<FileEditEntry> edits = batches.value(record.batch);
            // Stops at the shorter list, so an edit without an after-identity is left out.
            for (qsizetype i = 0; i < edits.size() && i < record.after.size(); ++i) {
                if (record.after.at(i).size >= 0 && !changesNothing(edits.at(i)))
                    changes.tags.append({edits.at(i), record.after.at(i)});
            }
        }
        if (record.type == Type::MoveBatchDone) {
            for (const MoveEntry &move : record.moves) {
                // An empty placedAt means the move placed nothing.
                if (move.placedAt.isEmpty())
                    continue;
                // A picture counts only at its exact destination; a song also at a numbered name
                // beside it.
                if (move.albumArt && move.placedAt == move.to)
                    changes.albumArt.append(move);
                else if (!move.albumArt && MovePlaces::isPlaceOf(move.placedAt, move.to))
                    changes.songMoves.append(move);
            }
        }
    }
    return changes;
}
