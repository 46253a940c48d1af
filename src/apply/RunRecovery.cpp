#include "apply/RunRecovery.h"

#include "apply/Leftovers.h"
#include "apply/MovePlaces.h"
#include "apply/UndoLastRun.h"
#include "filetable/write/FileEditRecovery.h"
#include "filetable/write/JournalFolder.h"
#include "filetable/write/WriteJournal.h"
#include "naming/FileMover.h"
#include "naming/PartialCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {

using Type = JournalRecord::Type;

// The arrived copy of `from`: at `to` or at one of its numbered names.
QString arrivedCopy(const QString &from, const QString &to)
{
    for (int number = 1; number <= MovePlaces::HighestNumber; ++number) {
        const QString candidate = MovePlaces::place(to, number);
        if (!QFileInfo::exists(candidate))
            return {};
        if (HaveSameContent(from, candidate))
            return candidate;
    }
    return {};
}

// Where a file that left `from` went: the same file renamed, or its copy on
// another file system, which keeps the size and modification time.
QString placeReached(const MoveEntry &move, const FileIdentity &before)
{
    for (int number = 1; number <= MovePlaces::HighestNumber; ++number) {
        const QString candidate = MovePlaces::place(move.to, number);
        const std::optional<FileIdentity> found = FileIdentity::ofPath(candidate);
        if (!found)
            return {};
        const bool copied = found->device != before.device && found->size == before.size
                            && found->modifiedNs == before.modifiedNs;
        if (found->isSameFileAs(before) || copied)
            return candidate;
    }
    return {};
}

// An interrupted move is completed: a copy that already arrived whole stays
// and the original goes; otherwise the move is done again. Only the file
// the journal recorded at `from` is moved.
MoveEntry finishMove(MoveEntry move, RecoveryReport &report, FileMover &mover)
{
    const FileIdentity before = std::exchange(move.after, FileIdentity{});
    const std::optional<FileIdentity> now = FileIdentity::ofPath(move.from);
    if (!now) {
        move.placedAt = placeReached(move, before); // moved already, or gone
        // The folders missing when the move was recorded were made for it.
        if (move.placedAt.isEmpty())
            move.createdFolders.clear();
    } else if (*now != before) {
        report.leftAlone.append(move.from);
    } else if (move.albumArt) {
        // A picture whose copy had not arrived stays where it was: it is
        // placed again by a later run.
        if (HaveSameContent(move.from, move.to) && QFile::remove(move.from))
            move.placedAt = move.to;
    } else if (const QString arrived = arrivedCopy(move.from, move.to); !arrived.isEmpty()) {
        if (QFile::remove(move.from)) {
            move.placedAt = arrived;
            report.finished.append(arrived);
        }
    } else {
        const MoveReport moved = mover.move(move.from, move.to, FileMover::WhenNameTaken::UseNumberedName);
        if (moved.moved()) {
            move.placedAt = moved.placedAt;
            report.finished.append(moved.placedAt);
        } else {
            report.leftAlone.append(move.from);
        }
    }
    if (!move.placedAt.isEmpty())
        move.after = FileIdentity::ofPath(move.placedAt).value_or(FileIdentity{});
    return move;
}

JournalRecord finishTagBatch(const JournalRecord &batch, RecoveryReport &report)
{
    JournalRecord done;
    done.type = Type::TagBatchDone;
    done.batch = batch.batch;
    for (const FileEditEntry &entry : batch.edits) {
        FileIdentity after;
        switch (FileEditRecovery::rollForward(entry, &after)) {
        case FileEditRecovery::Outcome::Finished:
            report.finished.append(entry.edit.path);
            break;
        case FileEditRecovery::Outcome::ChangedSince:
            report.leftAlone.append(entry.edit.path);
            break;
        case FileEditRecovery::Outcome::AlreadyDone:
            break;
        }
        done.after.append(after);
    }
    return done;
}

JournalRecord finishMoveBatch(const JournalRecord &batch, RecoveryReport &report)
{
    FileMover mover;
    JournalRecord done;
    done.type = Type::MoveBatchDone;
    done.batch = batch.batch;
    for (const MoveEntry &move : batch.moves)
        done.moves.append(finishMove(move, report, mover));
    return done;
}

void finishBatches(WriteJournal &journal, const QList<JournalRecord> &records, RecoveryReport &report)
{
    QSet<quint32> done;
    for (const JournalRecord &record : records) {
        if (record.type == Type::TagBatchDone || record.type == Type::MoveBatchDone)
            done.insert(record.batch);
    }
    for (const JournalRecord &record : records) {
        if (done.contains(record.batch))
            continue;
        if (record.type == Type::TagBatch)
            journal.append(finishTagBatch(record, report), false);
        else if (record.type == Type::MoveBatch)
            journal.append(finishMoveBatch(record, report), false);
    }
}

// A journal that cannot be trusted or read is named once while the program
// runs; it stays, for a newer version or for the user to look at.
void keepUnread(const QString &path, const QString &why, RecoveryReport &report)
{
    static QSet<QString> named;
    if (named.contains(path))
        return;
    named.insert(path);
    report.keptUnread.append(path + QStringLiteral(": ") + why);
}

void recoverJournal(const QString &path, RecoveryReport &report)
{
    const WriteJournal::Contents seen = WriteJournal::load(path);
    if (!seen.readable()) {
        keepUnread(path, seen.problem, report);
        return;
    }
    const std::unique_ptr<WriteJournal> journal = WriteJournal::adopt(path);
    if (!journal)
        return; // a live run holds it
    // Read again under the lock: the run may have written more meanwhile.
    const WriteJournal::Contents contents = WriteJournal::load(path);
    const QList<JournalRecord> &records = contents.records;
    if (!contents.readable() || (!records.isEmpty() && records.last().type == Type::RunEnd))
        return;
    if (records.isEmpty()) {
        QFile::remove(path); // cut off before its first record: nothing was touched
        return;
    }
    finishBatches(*journal, records, report);
    if (!records.first().undoes.isEmpty())
        UndoLastRun::finishCutOff(*journal, WriteJournal::read(path), report);
    Leftovers::removeAfter(WriteJournal::read(path));
    journal->end();
}

} // namespace

QString RecoveryReport::text() const
{
    QStringList lines;
    if (!finished.isEmpty())
        lines << QStringLiteral("An earlier run was cut off. Its changes were completed for these files:")
              << finished;
    if (!leftAlone.isEmpty())
        lines << QStringLiteral("These files were changed since and were left as they are:") << leftAlone;
    if (!keptUnread.isEmpty())
        lines << QStringLiteral("These journals of earlier runs were not used, so the files they name were left as "
                                "they are; the journals were kept:")
              << keptUnread;
    return lines.join(u'\n');
}

namespace RunRecovery {

RecoveryReport recoverUnfinished()
{
    RecoveryReport report;
    const QFileInfo folder(WriteJournal::folder());
    if (!folder.exists() && !folder.isSymLink())
        return report; // no journal was ever written
    if (const QString problem = JournalFolder::problem(); !problem.isEmpty()) {
        keepUnread(WriteJournal::folder(), problem, report);
        return report;
    }
    for (const QString &path : WriteJournal::journalFiles())
        recoverJournal(path, report);
    return report;
}

} // namespace RunRecovery
