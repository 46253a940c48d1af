#include "apply/UndoLastRun.h"

#include "apply/RunChanges.h"
#include "apply/RunRecovery.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"
#include "naming/FileMover.h"
#include "naming/FileOperations.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Type = JournalRecord::Type;

// What an undo cut off by a crash had done already, from its own journal.
struct UndoneSoFar
{
    QHash<QString, FileIdentity> movedBack; // a song's old place -> the file there once moved back
    QSet<QString> tagsPutBack;
};

UndoneSoFar undoneIn(const QList<JournalRecord> &undoRecords)
{
    const RunChanges undone = RunChanges::of(undoRecords);
    UndoneSoFar done;
    for (const WrittenTag &tag : undone.tags)
        done.tagsPutBack.insert(tag.entry.edit.path);
    for (const MoveEntry &move : undone.songMoves)
        done.movedBack.insert(move.placedAt, move.after);
    return done;
}

bool isAsLeft(const QString &path, const FileIdentity &after)
{
    const std::optional<FileIdentity> now = FileIdentity::ofPath(path);
    return now && *now == after;
}

class Undo
{
public:
    Undo(WriteJournal &journal, UndoReport &report, UndoneSoFar done = {})
        : m_journal(journal)
        , m_report(report)
        , m_done(std::move(done))
    {
    }

    void run(const RunChanges &changes)
    {
        removeAlbumArt(changes.albumArt);
        moveBack(changes.songMoves);
        removeMadeFolders(changes);
        putBackTags(changes.tags);
    }

private:
    void skip(const QString &path)
    {
        if (!m_report.skipped.contains(path))
            m_report.skipped.append(path);
    }

    // A file counts once, whether named by its link or by the file itself.
    void restored(const QString &path)
    {
        const QFileInfo file(path);
        const QString real = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
        if (!m_report.restored.contains(real))
            m_report.restored.append(real);
    }

    // A picture goes back where it came from (the window's temporary
    // folder, so that running again places it again) while that folder is
    // still there; otherwise it is removed. One picture may have replaced an
    // earlier one of the same run at the same place: the last placement is
    // the one there. A picture no longer there needs nothing more.
    void removeAlbumArt(const QList<MoveEntry> &placed)
    {
        QSet<QString> seen;
        FileMover mover;
        for (auto art = placed.crbegin(); art != placed.crend(); ++art) {
            if (seen.contains(art->placedAt))
                continue;
            seen.insert(art->placedAt);
            if (!isAsLeft(art->placedAt, art->after)) {
                if (QFileInfo::exists(art->placedAt))
                    skip(art->placedAt);
                continue;
            }
            const bool canGoBack = QFileInfo(QFileInfo(art->from).path()).isDir() && !QFileInfo::exists(art->from);
            if (!canGoBack || !mover.move(art->placedAt, art->from, FileMover::WhenNameTaken::UseNumberedName).moved())
                FileOperations::RemoveFile(art->placedAt);
        }
    }

    void moveBack(const QList<MoveEntry> &moves)
    {
        JournalRecord intents;
        intents.type = Type::MoveBatch;
        intents.batch = m_journal.nextBatch();
        for (auto move = moves.crbegin(); move != moves.crend(); ++move) {
            const auto done = m_done.movedBack.constFind(move->from);
            if (done != m_done.movedBack.cend()) {
                noteMovedBack(move->placedAt, move->from, *done);
            } else if (isAsLeft(move->placedAt, move->after) && !QFileInfo::exists(move->from)) {
                intents.moves.append({move->placedAt, move->from, QString(), false, move->after, {}});
            } else {
                skip(move->placedAt);
                m_leftMoved.insert(move->from);
            }
        }
        if (intents.moves.isEmpty() || !m_journal.append(intents, true))
            return;

        FileMover mover;
        JournalRecord done = intents;
        done.type = Type::MoveBatchDone;
        QSet<QString> folders;
        for (MoveEntry &move : done.moves) {
            const MoveReport moved = mover.move(move.from, move.to, FileMover::WhenNameTaken::UseNumberedName);
            if (!moved.moved() || moved.placedAt != move.to) {
                skip(moved.moved() ? moved.placedAt : move.from);
                m_leftMoved.insert(move.to);
                continue;
            }
            move.placedAt = moved.placedAt;
            move.after = FileIdentity::ofPath(moved.placedAt).value_or(FileIdentity{});
            move.createdFolders = moved.createdFolders;
            noteMovedBack(move.from, move.to, move.after);
            folders << QFileInfo(move.from).absolutePath() << QFileInfo(moved.placedAt).absolutePath();
        }
        for (const QString &folder : std::as_const(folders))
            FileOperations::SyncFolder(folder);
        m_journal.append(done, false);
    }

    void noteMovedBack(const QString &from, const QString &to, const FileIdentity &now)
    {
        m_movedBack.insert(to, now);
        m_report.movedBack.insert(from, to);
        restored(to);
    }

    // Folders the run made go again once empty, innermost first.
    static void removeMadeFolders(const RunChanges &changes)
    {
        for (const QList<MoveEntry> *moves : {&changes.songMoves, &changes.albumArt}) {
            for (auto move = moves->crbegin(); move != moves->crend(); ++move)
                FileOperations::RemoveEmptyFolders(move->createdFolders);
        }
    }

    void putBackTags(const QList<WrittenTag> &tags)
    {
        QHash<int, QString> paths;
        TagWriteBatch batch(&m_journal, [this, &paths](int token, const QString &) { skip(paths.value(token)); });
        for (qsizetype i = tags.size() - 1; i >= 0; --i) {
            FileEditEntry entry = tags.at(i).entry;
            const QString &path = entry.edit.path;
            if (m_leftMoved.contains(path))
                continue; // named already
            if (m_done.tagsPutBack.contains(path)) {
                restored(path);
                continue;
            }
            // A file moved back across file systems is a new file with the
            // content the run left, checked before it moved.
            const auto movedBack = m_movedBack.constFind(path);
            const FileIdentity now = movedBack != m_movedBack.cend() ? *movedBack : tags.at(i).after;
            if (!isAsLeft(path, now) || !restoreHeads(entry)) {
                skip(path);
                continue;
            }
            paths.insert(int(i), path);
            if (batch.add(entry.edit.reversed(now), int(i)).isEmpty())
                restored(path);
            else
                skip(path);
        }
        batch.commit();
        for (const QString &path : std::as_const(m_report.skipped))
            m_report.restored.removeAll(path);
    }

    // The journal keeps only the bytes the run changed; the rest of the
    // heads is what the file holds now.
    static bool restoreHeads(FileEditEntry &entry)
    {
        const int fd = ::open(QFile::encodeName(entry.edit.path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool restored = entry.restoreHeads(fd);
        ::close(fd);
        return restored;
    }

    WriteJournal &m_journal;
    UndoReport &m_report;
    UndoneSoFar m_done;
    QSet<QString> m_leftMoved;                 // old places of files not moved back
    QHash<QString, FileIdentity> m_movedBack;  // files moved back, as they are now
};

} // namespace

QString UndoReport::text() const
{
    if (!ok())
        return error;
    QStringList lines;
    lines << (restored.size() == 1 ? QStringLiteral("The last run was undone: 1 file was put back as it was.")
                                   : QStringLiteral("The last run was undone: %1 files were put back as they were.")
                                         .arg(restored.size()));
    if (!skipped.isEmpty())
        lines << QStringLiteral("These files were changed or moved since the run and were left as they are:")
              << skipped;
    return lines.join(u'\n');
}

namespace UndoLastRun {

// The newest run that ended, when it is an apply run that no undo has taken
// on (ended, cut off or still working).
QString undoableJournal()
{
    const QStringList journals = WriteJournal::journalFiles();
    QSet<QString> takenOn;
    for (auto path = journals.crbegin(); path != journals.crend(); ++path) {
        const QList<JournalRecord> records = WriteJournal::read(*path);
        if (records.isEmpty() || records.first().type != Type::RunStart)
            continue;
        if (!records.first().undoes.isEmpty())
            takenOn.insert(records.first().undoes);
        if (records.last().type != Type::RunEnd || records.first().kind == JournalRecord::RunKind::Single)
            continue;
        const bool undoable = records.first().kind == JournalRecord::RunKind::Apply && !takenOn.contains(*path);
        return undoable ? *path : QString();
    }
    return {};
}

UndoReport undo()
{
    UndoReport report;
    RunRecovery::recoverUnfinished();
    const QString last = undoableJournal();
    if (last.isEmpty()) {
        report.error = QStringLiteral("There is no run to undo: the last run was undone already, or none was made.");
        return report;
    }
    const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Undo, last);
    if (!journal) {
        report.error = QStringLiteral("The undo could not be recorded in %1, so nothing was changed.")
                           .arg(WriteJournal::folder());
        return report;
    }
    Undo(*journal, report).run(RunChanges::of(WriteJournal::read(last)));
    journal->end();
    return report;
}

void finishCutOff(WriteJournal &journal, const QList<JournalRecord> &records, RecoveryReport &report)
{
    if (records.isEmpty() || records.first().undoes.isEmpty())
        return;
    const QList<JournalRecord> run = WriteJournal::read(records.first().undoes);
    UndoReport undone;
    Undo(journal, undone, undoneIn(records)).run(RunChanges::of(run));
    report.finished += undone.restored;
    report.leftAlone += undone.skipped;
}

int runFromCommandLine()
{
    const UndoReport report = undo();
    QTextStream(report.ok() ? stdout : stderr) << report.text() << Qt::endl;
    if (!report.ok())
        return 2;
    return report.skipped.isEmpty() ? 0 : 1;
}

} // namespace UndoLastRun
