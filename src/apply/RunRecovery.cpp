#include "apply/RunRecovery.h"

#include "filetable/write/FileEditRecovery.h"
#include "filetable/write/WriteJournal.h"
#include "naming/FileMover.h"
#include "naming/NameFitting.h"
#include "naming/PartialCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

using Type = JournalRecord::Type;

constexpr int HighestNumberedName = 999;

// The arrived copy of `from`: at `to` or at one of its numbered names.
QString arrivedCopy(const QString &from, const QString &to)
{
    const QFileInfo target(to);
    for (int number = 1; number <= HighestNumberedName; ++number) {
        const QString candidate = number == 1
            ? to
            : target.absolutePath() + u'/' + NumberedName(target.fileName(), number);
        if (!QFileInfo::exists(candidate))
            return {};
        if (HaveSameContent(from, candidate))
            return candidate;
    }
    return {};
}

// An interrupted move is completed: a copy that already arrived whole stays
// and the original goes; otherwise the move is done again.
MoveEntry finishMove(MoveEntry move, RecoveryReport &report, FileMover &mover)
{
    if (!QFileInfo::exists(move.from))
        return move; // moved already, or gone
    const QString arrived = arrivedCopy(move.from, move.to);
    if (!arrived.isEmpty()) {
        if (QFile::remove(move.from)) {
            move.placedAt = arrived;
            report.finished.append(arrived);
        }
    } else {
        const MoveReport moved = mover.move(move.from, move.to, FileMover::WhenNameTaken::UseNumberedName);
        if (moved.moved()) {
            move.placedAt = moved.placedAt;
            move.createdFolders = moved.createdFolders;
            report.finished.append(moved.placedAt);
        } else {
            report.leftAlone.append(move.from);
        }
    }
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

void recoverJournal(const QString &path, RecoveryReport &report)
{
    const std::unique_ptr<WriteJournal> journal = WriteJournal::adopt(path);
    if (!journal)
        return; // a live run holds it
    const QList<JournalRecord> records = WriteJournal::read(path);
    if (records.isEmpty()) {
        QFile::remove(path); // cut off before its first record: nothing was touched
        return;
    }
    if (records.last().type == Type::RunEnd)
        return;
    QSet<quint32> done;
    for (const JournalRecord &record : records) {
        if (record.type == Type::TagBatchDone || record.type == Type::MoveBatchDone)
            done.insert(record.batch);
    }
    for (const JournalRecord &record : records) {
        if (done.contains(record.batch))
            continue;
        if (record.type == Type::TagBatch)
            journal->append(finishTagBatch(record, report), false);
        else if (record.type == Type::MoveBatch)
            journal->append(finishMoveBatch(record, report), false);
    }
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
    return lines.join(u'\n');
}

namespace RunRecovery {

RecoveryReport recoverUnfinished()
{
    RecoveryReport report;
    for (const QString &path : WriteJournal::journalFiles())
        recoverJournal(path, report);
    return report;
}

} // namespace RunRecovery
