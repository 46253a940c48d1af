#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class WriteJournal;
struct JournalRecord;
struct RecoveryReport;

// What an undo did.
struct UndoReport
{
    QString error;         // why nothing was undone, or empty
    QStringList restored;  // files put back as they were
    QStringList skipped;   // files changed or moved since the run, left as they are
    QHash<QString, QString> movedBack; // where the run had put a file -> where it is again

    bool ok() const { return error.isEmpty(); }
    // A few lines for the user.
    QString text() const;
};

// Undoes the last apply run from its journal: removes the album art it
// placed, moves every file back to where it was (removing the folders the run
// made, once empty), and puts back every tag byte for byte. A file that is no
// longer what the run left (changed, moved or removed since) is skipped and
// named. The undo is itself a journaled run that names the run it undoes: a
// crash during it is finished by recovery, and the run's journal stays until
// its undo has ended. A run that was undone cannot be undone again.
namespace UndoLastRun {

// The last ended run, when it can be undone; empty otherwise.
QString undoableJournal();

UndoReport undo();

// Finishes an undo a crash cut off: `journal` is the undo's, adopted by
// recovery, whose recorded batches are finished already; `records` are its
// records. What is put back now, or left alone, goes into `report`.
void finishCutOff(WriteJournal &journal, const QList<JournalRecord> &records, RecoveryReport &report);

// `vodovev --undo-last-run`: undoes, prints the report, and returns the exit
// status: 0 all put back, 1 some files skipped, 2 nothing undone.
int runFromCommandLine();

} // namespace UndoLastRun
