#include "apply/ApplyRun.h"

#include "apply/ApplyRunView.h"
#include "apply/LinkFolder.h"
#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "filetable/TagFile.h"
#include "naming/NamingTemplates.h"

#include <QScopeGuard>

#include <utility>

ApplyRun::ApplyRun(FileTable &table, const QString &tempFolder, const WizardOptions &options,
                   ApplyRunView &view)
    : m_table(table)
    , m_tempFolder(tempFolder)
    , m_options(options)
    , m_view(view)
{
}

QString ApplyRun::RowErrorText(const QString &name)
{
    return QStringLiteral("Error performing selected operations on the following file:\n%1\n"
                          "Continuing...")
        .arg(name);
}

ApplyRun::Result ApplyRun::ApplyChanges(const QList<Item> &items)
{
    Result result;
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
        const RowOutcome outcome = applyRow(item.tableRow);
        ++result.rowsHandled;
        if (outcome.failed) {
            ++result.rowsFailed;
            m_view.ShowRowError(RowErrorText(outcome.name));
        }
    }

    m_view.ShowAction(QStringLiteral("Moving files..."));
    moveQueuedFiles(result);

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

    const NameResult folder = m_options.newPath
        ? CleanedNewFolder(m_options.pathTemplate, tag, FolderOf(path))
        : NameResult::success(FolderOf(path));
    const NameResult name = m_options.newFile ? CleanedNewFileName(m_options.fileTemplate, tag)
                                              : NameResult::success(FileNameOf(path));

    RowOutcome outcome;
    outcome.name = name.ok() ? name.value : FileNameOf(path);
    outcome.failed = !folder.ok() || !name.ok();

    if ((m_options.newPath || m_options.newFile) && folder.ok() && name.ok()) {
        if (m_queue.QueueMove(path, folder.value + name.value))
            m_queuedRows.append(tableRow);
    }

    if (m_options.albumArt && folder.ok() && !moveAlbumArt(tableRow, folder.value))
        outcome.failed = true;

    m_view.ShowAction(QStringLiteral("Writing ID3 tag for \"%1\"").arg(outcome.name));
    if (!WriteTag(m_options.writeId3v1, m_options.writeId3v2, tag, path))
        outcome.failed = true;
    return outcome;
}

// Returns false when a picture was there but could not be placed.
bool ApplyRun::moveAlbumArt(int tableRow, const QString &folder)
{
    const QString picture = AlbumArtFiles::pathFor(m_tempFolder, tableRow);
    if (!FileExists(picture))
        return true;
    const NameResult artName = CleanedAlbumArtName(m_options.albumFile, m_table.row(tableRow).newTag);
    if (!artName.ok())
        return false;
    if (!m_mover.MoveFile(picture, folder + artName.value).moved())
        return false;
    m_view.ShowAction(QStringLiteral("Made album art in ") + folder);
    return true;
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
    const BatchMover::Result moves = m_mover.MoveQueued(
        m_queue, [this, stopBeforeBatch](int done, int total, const QString &file) {
            const bool goOn = m_view.ShowMoveProgress(done, total, file);
            return goOn && (stopBeforeBatch || !m_view.isStopRequested());
        });

    for (qsizetype i = 0; i < moves.reports.size(); ++i) {
        const MoveReport &report = moves.reports.at(i);
        if (report.moved()) {
            m_table.setPath(rows.at(i), report.placedAt);
            ++result.filesMoved;
        } else {
            result.failedMoves.append(report);
        }
    }
    result.stopped = result.stopped || m_view.isStopRequested();
    if (!result.failedMoves.isEmpty() && !result.stopped)
        m_view.ReportFailedMoves(result.failedMoves);
}
