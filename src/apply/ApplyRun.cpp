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

#include <QDir>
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

// `folder` and its parents that do not exist, outermost first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !path.isEmpty() && !QFileInfo::exists(path);
         path = QFileInfo(path).path()) {
        if (path == QFileInfo(path).path())
            break;
        missing.prepend(path);
    }
    return missing;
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
    QString journalProblem;
    m_journal = WriteJournal::start(WriteJournal::RunKind::Apply, {}, &journalProblem);
    if (!m_journal)
        result.journalProblem = NoJournalText(WriteJournal::folder(), journalProblem)
                                + QStringLiteral(" Tags were written through new files, which is safe without one.");
    m_tagBatch = std::make_unique<TagWriteBatch>(
        m_journal.get(), [this](int row, const QString &error) { m_lateFailures.append({row, error}); });
    findLastPictures(items);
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
    placeWaitingPictures(result);
    // Every tag is on disk before any file moves.
    m_tagBatch->commit();
    reportLateFailures(result);

    m_view.ShowAction(QStringLiteral("Moving files..."));
    moveQueuedFiles(result);
    result.changedNothing = m_tagBatch->writtenCount() == 0 && result.filesMoved == 0 && m_picturesPlaced == 0;
    m_tagBatch.reset();
    endJournal(result);

    if (m_options.newPath && !result.stopped)
        m_view.ShowLink(LinkFolderText(m_options.pathTemplate));
    return result;
}

// A run that changed nothing leaves no journal: the run before it stays
// the one to undo. A run whose journal missed a record cannot be undone.
void ApplyRun::endJournal(Result &result)
{
    if (!m_journal)
        return;
    if (result.changedNothing)
        m_journal->discard();
    else if (m_journal->end() && m_journal->isComplete())
        result.undoable = true;
    else
        result.journalProblem = NoJournalText(WriteJournal::folder(), QStringLiteral("it could not be written whole"));
    m_journal.reset();
}

QString ApplyRun::NoJournalText(const QString &folder, const QString &problem)
{
    return QStringLiteral("The changes could not be recorded in the journal in %1 (%2), so this run cannot be "
                          "undone.")
        .arg(folder, problem);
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

    // Read before the picture moves on.
    const QByteArray picture = m_options.embedArt && m_options.writeId3v2 ? pictureOf(tableRow) : QByteArray();
    m_view.ShowAction(QStringLiteral("Writing ID3 tag for \"%1\"").arg(shownName));
    // The picture goes into the tag in the same write, under the journal.
    const TagWriteResult written = TagFile::writeInto(*m_tagBatch, m_options.writeId3v1, m_options.writeId3v2, tag,
                                                      path, tableRow, picture);
    if (!written) {
        // A file named after a tag it does not carry would mislead: the row
        // is left as it was, and its picture stays for a later run.
        outcome.failures.append(QStringLiteral("could not write the tag: ") + asClause(written.error));
        if (m_options.newPath || m_options.newFile)
            outcome.failures.append(NotMovedClause);
        return outcome;
    }

    if ((m_options.newPath || m_options.newFile) && folder.ok() && name.ok()) {
        if (m_queue.QueueMove(path, folder.value + name.value))
            m_queuedRows.append(tableRow);
    }
    if (m_options.albumArt && folder.ok())
        moveAlbumArt(tableRow, folder.value, outcome);
    return outcome;
}

// Pictures of several rows may go to one place ("Folder.jpg" of an album):
// only the last one is placed, and the others stay where they are, so that a
// later run (after an undo) has them all again.
void ApplyRun::findLastPictures(const QList<Item> &items)
{
    if (!m_options.albumArt)
        return;
    for (const Item &item : items) {
        if (!item.ticked || item.tableRow < 0 || item.tableRow > m_table.lastFile()
            || !FileExists(AlbumArtFiles::pathFor(m_tempFolder, item.tableRow)))
            continue;
        // The same folder and name moveAlbumArt gives the picture.
        const FileRow &row = m_table.row(item.tableRow);
        const NameResult folder = Destination::of(row, m_options).folder;
        const NameResult name = CleanedAlbumArtName(m_options.albumFile, Destination::tagForNames(row));
        if (folder.ok() && name.ok())
            m_lastPictureAt.insert(folder.value + name.value, item.tableRow);
    }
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
    const NameResult artName = CleanedAlbumArtName(m_options.albumFile, Destination::tagForNames(m_table.row(tableRow)));
    if (!artName.ok()) {
        outcome.failures.append(QStringLiteral("no album-art name: ") + asClause(artName.error));
        return;
    }
    const QString place = folder + artName.value;
    if (m_lastPictureAt.value(place, tableRow) != tableRow) {
        m_waitingPictures.insert(place, {tableRow, folder}); // a later row's picture takes this place
        return;
    }
    m_waitingPictures.remove(place);
    placePicture(tableRow, folder, place, outcome);
}

// Pictures left waiting for a later row that a stop kept from coming are
// placed after all.
void ApplyRun::placeWaitingPictures(Result &result)
{
    for (auto waiting = m_waitingPictures.cbegin(); waiting != m_waitingPictures.cend(); ++waiting) {
        RowOutcome outcome;
        placePicture(waiting->first, waiting->second, waiting.key(), outcome);
        if (!outcome.note.isEmpty())
            m_view.ShowRowNote(outcome.note);
        if (!outcome.failures.isEmpty())
            reportRowFailure(result, waiting->first, outcome.failures);
    }
    m_waitingPictures.clear();
}

void ApplyRun::placePicture(int tableRow, const QString &folder, const QString &place, RowOutcome &outcome)
{
    const QString picture = AlbumArtFiles::pathFor(m_tempFolder, tableRow);
    // Recorded first, so that recovery knows where a picture went when the
    // run is cut off right after placing it.
    const quint32 batch = m_journal ? m_journal->nextBatch() : 0;
    recordMoves(JournalRecord::Type::MoveBatch, batch,
                {{absolute(picture), absolute(place), QString(), true,
                  FileIdentity::ofPath(picture).value_or(FileIdentity{}), missingFolders(absolute(folder))}},
                false);
    const MoveReport placed = m_mover.MoveFile(picture, place);
    if (placed.keptExisting) {
        outcome.note = KeptPictureNote(place);
        return;
    }
    if (!placed.moved()) {
        outcome.failures.append(QStringLiteral("could not place the album art: ") + asClause(placed.reason));
        return;
    }
    if (m_journal) {
        const FileIdentity after = FileIdentity::ofPath(placed.placedAt).value_or(FileIdentity{});
        recordMoves(JournalRecord::Type::MoveBatchDone, batch,
                    {{absolute(placed.from), absolute(placed.to), absolute(placed.placedAt), true, after,
                      absolute(placed.createdFolders)}},
                    false);
    }
    ++m_picturesPlaced;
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
    // Each file as it is now: recovery completes a move only for that file.
    // The folders still missing are the ones the moves will make.
    for (const FileMove &move : m_queue.moves()) {
        const FileIdentity before = FileIdentity::ofPath(move.from).value_or(FileIdentity{});
        intents.append({absolute(move.from), absolute(move.to), QString(), false, before,
                        missingFolders(FolderOf(absolute(move.to)))});
    }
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

// A tag that failed only when its batch was committed fails its row (counted
// once, shown even when another step of the row failed before: this is news);
// the file then stays where it is, as for a tag that failed at once.
void ApplyRun::reportLateFailures(Result &result)
{
    for (const auto &[row, error] : std::exchange(m_lateFailures, {})) {
        QStringList reasons{QStringLiteral("could not write the tag: ") + asClause(error)};
        if (unqueueMove(row))
            reasons.append(NotMovedClause);
        reportRowFailure(result, row, reasons);
    }
}

bool ApplyRun::unqueueMove(int tableRow)
{
    const qsizetype at = m_queuedRows.indexOf(tableRow);
    if (at < 0)
        return false;
    m_queuedRows.removeAt(at);
    m_queue.removeAt(at);
    return true;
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

void ApplyRun::reportRowFailure(Result &result, int row, const QStringList &reasons)
{
    if (!m_failedRows.contains(row)) {
        m_failedRows.insert(row);
        ++result.rowsFailed;
    }
    if (RowResult *shown = resultOf(result, row)) {
        const QString reason = reasons.join(QStringLiteral("; "));
        const bool failedBefore = shown->outcome == RowResult::Outcome::Failed && !shown->reason.isEmpty();
        shown->outcome = RowResult::Outcome::Failed;
        shown->reason = failedBefore ? shown->reason + QStringLiteral("; ") + reason : reason;
    }
    m_view.ShowRowError(RowErrorText(m_table.row(row).path, reasons));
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
