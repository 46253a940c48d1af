#include "apply/ApplyRun.h"

#include "apply/ApplyRunView.h"
#include "apply/Destination.h"
#include "apply/LinkFolder.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "filetable/TagFile.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"
#include "naming/FileOperations.h"
#include "naming/NamingTemplates.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <utility>

namespace {

// The journal is read again from any working folder.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QStringList absolute(QStringList paths)
{
    for (QString &path : paths)
        path = absolute(path);
    return paths;
}

} // namespace

ApplyRun::ApplyRun(FileTable &table, const QString &tempFolder, const WizardOptions &options,
                   ApplyRunView &view)
    : m_table(table)
    , m_tempFolder(tempFolder)
    , m_options(options)
    , m_view(view)
{
}

ApplyRun::~ApplyRun() = default;

namespace {

// A sentence ("The file is read-only.") as the clause after a colon ("the
// file is read-only"); a word in capitals ("MP3") keeps its case.
QString asClause(QString sentence)
{
    sentence = sentence.trimmed();
    if (sentence.endsWith(u'.') && !sentence.endsWith(QStringLiteral("...")))
        sentence.chop(1);
    if (sentence.size() > 1 && !sentence[1].isUpper())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

} // namespace

QString ApplyRun::RowErrorText(const QString &path, const QStringList &reasons)
{
    return QStringLiteral("Error performing selected operations on the following file:\n%1: %2\n"
                          "Continuing...")
        .arg(path, reasons.join(QStringLiteral("; ")));
}

QString ApplyRun::KeptPictureNote(const QString &picturePath)
{
    return QStringLiteral("Note: your own %1 was kept in %2").arg(FileNameOf(picturePath), FolderOf(picturePath));
}

ApplyRun::Result ApplyRun::ApplyChanges(const QList<Item> &items)
{
    Result result;
    result.recovery = RunRecovery::recoverUnfinished();
    m_journal = WriteJournal::start(WriteJournal::RunKind::Apply);
    m_tagBatch = std::make_unique<TagWriteBatch>(
        m_journal.get(), [this](int row, const QString &error) { m_lateFailures.append({row, error}); });
    m_view.InitProgress(0, int(items.size()));
    const auto hideProgress = qScopeGuard([this] {
        m_view.ShowAction(QString());
        m_view.InitProgress(0, 1);
    });

    for (const Item &item : items) {
        m_view.StepProgress();
        if (m_view.isStopRequested()) {
            result.stopped = true;
            break;
        }
        if (!item.ticked || item.tableRow < 0 || item.tableRow > m_table.lastFile())
            continue;
        const QString path = m_table.row(item.tableRow).path;
        const RowOutcome outcome = applyRow(item.tableRow);
        ++result.rowsHandled;
        result.rows.append({item.tableRow, path,
                            outcome.failures.isEmpty() ? RowResult::Outcome::Done : RowResult::Outcome::Failed,
                            outcome.failures.join(QStringLiteral("; "))});
        if (!outcome.note.isEmpty())
            m_view.ShowRowNote(outcome.note);
        if (!outcome.failures.isEmpty()) {
            ++result.rowsFailed;
            m_failedRows.insert(item.tableRow);
            m_view.ShowRowError(RowErrorText(path, outcome.failures));
        }
    }
    // Every tag is on disk before any file moves.
    m_tagBatch->commit();
    reportLateFailures(result);

    m_view.ShowAction(QStringLiteral("Moving files..."));
    moveQueuedFiles(result);
    m_tagBatch.reset();
    if (m_journal)
        result.undoable = m_journal->end();
    m_journal.reset();

    if (m_options.newPath && !result.stopped)
        m_view.ShowLink(LinkFolderText(m_options.pathTemplate));
    return result;
}

// Every step of the row is tried even when one before it failed; the row is
// reported once. Nothing is moved to a folder or name that could not be
// worked out.
ApplyRun::RowOutcome ApplyRun::applyRow(int tableRow)
{
    const FileRow &row = m_table.row(tableRow);
    const QString path = row.path;
    const TagFields tag = row.newTag;

    const Destination destination = Destination::of(row, m_options);
    const NameResult &folder = destination.folder;
    const NameResult &name = destination.name;

    RowOutcome outcome;
    if (!folder.ok())
        outcome.failures.append(QStringLiteral("no new folder: ") + asClause(folder.error));
    if (!name.ok())
        outcome.failures.append(QStringLiteral("no new name: ") + asClause(name.error));
    const QString shownName = name.ok() ? name.value : FileNameOf(path);

    if ((m_options.newPath || m_options.newFile) && folder.ok() && name.ok()) {
        if (m_queue.QueueMove(path, folder.value + name.value))
            m_queuedRows.append(tableRow);
    }

    // Read before the picture moves on.
    const QByteArray picture = m_options.embedArt && m_options.writeId3v2 ? pictureOf(tableRow) : QByteArray();
    if (m_options.albumArt && folder.ok())
        moveAlbumArt(tableRow, folder.value, outcome);

    m_view.ShowAction(QStringLiteral("Writing ID3 tag for \"%1\"").arg(shownName));
    // The picture goes into the tag in the same write, under the journal.
    const TagWriteResult written = TagFile::writeInto(*m_tagBatch, m_options.writeId3v1, m_options.writeId3v2, tag,
                                                      path, tableRow, picture);
    if (!written)
        outcome.failures.append(QStringLiteral("could not write the tag: ") + asClause(written.error));
    return outcome;
}

QByteArray ApplyRun::pictureOf(int tableRow) const
{
    QFile picture(AlbumArtFiles::pathFor(m_tempFolder, tableRow));
    return picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
}

// A picture that is there but cannot be placed fails the row, unless the
// name was taken by a picture of the user's own, which is kept: that is a note.
void ApplyRun::moveAlbumArt(int tableRow, const QString &folder, RowOutcome &outcome)
{
    const QString picture = AlbumArtFiles::pathFor(m_tempFolder, tableRow);
    if (!FileExists(picture))
        return;
    const NameResult artName = CleanedAlbumArtName(m_options.albumFile, m_table.row(tableRow).newTag);
    if (!artName.ok()) {
        outcome.failures.append(QStringLiteral("no album-art name: ") + asClause(artName.error));
        return;
    }
    const MoveReport placed = m_mover.MoveFile(picture, folder + artName.value);
    if (placed.keptExisting) {
        outcome.note = KeptPictureNote(folder + artName.value);
        return;
    }
    if (!placed.moved()) {
        outcome.failures.append(QStringLiteral("could not place the album art: ") + asClause(placed.reason));
        return;
    }
    if (m_journal) {
        const FileIdentity after = FileIdentity::ofPath(placed.placedAt).value_or(FileIdentity{});
        recordMoves(JournalRecord::Type::MoveBatchDone, m_journal->nextBatch(),
                    {{absolute(placed.from), absolute(placed.to), absolute(placed.placedAt), true, after,
                      absolute(placed.createdFolders)}},
                    false);
    }
    m_view.ShowAction(QStringLiteral("Made album art in ") + folder);
}

// Moves the queued files; each file moved gets its new path in the table.
void ApplyRun::moveQueuedFiles(Result &result)
{
    if (m_queue.isEmpty())
        return;
    // A stop asked for before the batch has already ended the row loop; the
    // files handled so far are still moved. A later one stops the batch.
    const bool stopBeforeBatch = m_view.isStopRequested();
    const QList<int> rows = std::exchange(m_queuedRows, {});
    const quint32 batch = m_journal ? m_journal->nextBatch() : 0;
    QList<MoveEntry> intents;
    for (const FileMove &move : m_queue.moves())
        intents.append({absolute(move.from), absolute(move.to), QString(), false, {}, {}});
    recordMoves(JournalRecord::Type::MoveBatch, batch, intents, true);

    const BatchMover::Result moves = m_mover.MoveQueued(
        m_queue, [this, stopBeforeBatch](int done, int total, const QString &file) {
            const bool goOn = m_view.ShowMoveProgress(done, total, file);
            return goOn && (stopBeforeBatch || !m_view.isStopRequested());
        });

    // Each folder's entries are flushed once for the whole batch.
    QSet<QString> folders;
    QList<MoveEntry> outcomes;
    for (const MoveReport &report : moves.reports) {
        if (!report.moved())
            continue;
        folders << FolderOf(report.from) << FolderOf(report.placedAt);
        const FileIdentity after = FileIdentity::ofPath(report.placedAt).value_or(FileIdentity{});
        outcomes.append({absolute(report.from), absolute(report.to), absolute(report.placedAt), false, after,
                         absolute(report.createdFolders)});
    }
    for (const QString &folder : std::as_const(folders))
        FileOperations::SyncFolder(folder);
    recordMoves(JournalRecord::Type::MoveBatchDone, batch, outcomes, false);

    for (qsizetype i = 0; i < moves.reports.size(); ++i) {
        const MoveReport &report = moves.reports.at(i);
        if (report.moved()) {
            m_table.setPath(rows.at(i), report.placedAt);
            ++result.filesMoved;
        } else {
            result.failedMoves.append(report);
            noteNotMoved(result, rows.at(i), asClause(report.reason));
        }
    }
    result.stopped = result.stopped || m_view.isStopRequested();
    if (!result.failedMoves.isEmpty() && !result.stopped)
        m_view.ReportFailedMoves(result.failedMoves);
}

// A tag that failed only when its batch was committed fails its row, once.
void ApplyRun::reportLateFailures(Result &result)
{
    for (const auto &[row, error] : std::exchange(m_lateFailures, {}))
        reportRowFailure(result, row, QStringLiteral("could not write the tag: ") + asClause(error));
}

RowResult *ApplyRun::resultOf(Result &result, int tableRow)
{
    for (RowResult &row : result.rows) {
        if (row.tableRow == tableRow)
            return &row;
    }
    return nullptr;
}

// A failed row that did not move either keeps "failed" and gains the reason.
void ApplyRun::noteNotMoved(Result &result, int tableRow, const QString &reason)
{
    RowResult *row = resultOf(result, tableRow);
    if (!row)
        return;
    if (row->outcome == RowResult::Outcome::Failed) {
        row->reason += QStringLiteral("; not moved: ") + reason;
        return;
    }
    row->outcome = RowResult::Outcome::NotMoved;
    row->reason = reason;
}

void ApplyRun::reportRowFailure(Result &result, int row, const QString &reason)
{
    if (m_failedRows.contains(row))
        return;
    m_failedRows.insert(row);
    ++result.rowsFailed;
    if (RowResult *shown = resultOf(result, row)) {
        shown->outcome = RowResult::Outcome::Failed;
        shown->reason = reason;
    }
    m_view.ShowRowError(RowErrorText(m_table.row(row).path, {reason}));
}

void ApplyRun::recordMoves(JournalRecord::Type type, quint32 batch, const QList<MoveEntry> &moves, bool flush)
{
    if (!m_journal)
        return;
    JournalRecord record;
    record.type = type;
    record.batch = batch;
    record.moves = moves;
    m_journal->append(record, flush);
}
