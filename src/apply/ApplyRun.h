#pragma once

#include "app/WizardOptions.h"
#include "apply/RowResult.h"
#include "apply/RunRecovery.h"
#include "filetable/write/JournalRecord.h"
#include "naming/BatchMover.h"
#include "naming/MoveQueue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ApplyRunView;
class FileTable;
class TagWriteBatch;
class WriteJournal;

// The run that carries out what the user prepared: for every ticked row of
// the confirmation list it works out the file's new folder and name, queues
// the move, moves the file's album art beside it and writes the new tag at
// the file's current path (the album art also as the tag's front cover when
// "Embed album art" and ID3v2 are ticked); then it moves all queued files in
// one batch.
//
// A failing row is shown for two seconds and the run goes on. A row whose
// folder or name cannot be worked out is neither moved nor given album art;
// its tag is still written. A row whose tag cannot be written is neither
// moved, renamed nor given album art, so that its name never tells another
// tag than the one it carries; its error says so. After the batch the table holds each moved
// file's new path, so a second run works on the files where they are and
// repeats nothing. A stop request ends the loop between two files; the files
// already handled are still moved, so none is left half done.
//
// Tags are written in batches under a write journal (see TagWriteBatch); the
// moves are recorded there too, and the album art placed. A run cut off by a
// crash is finished by RunRecovery, which runs first; a run that ended can be
// undone (see UndoLastRun).
class ApplyRun
{
public:
    // One row of the confirmation list.
    struct Item
    {
        bool ticked = true;
        int tableRow = -1;
    };

    struct Result
    {
        int rowsHandled = 0; // ticked rows worked on
        int rowsFailed = 0;
        int filesMoved = 0;
        QList<MoveReport> failedMoves; // also those left when the user cancelled the batch
        bool stopped = false;          // the window asked the run to stop
        RecoveryReport recovery;       // what was finished of an earlier, cut-off run
        bool undoable = false;         // the run was journaled and can be undone
        bool changedNothing = false;   // no tag written, no file moved, no picture placed
        QString journalProblem;        // why the run was not journaled (a sentence), or empty
        QList<RowResult> rows;         // every ticked row worked on, in list order
    };

    ApplyRun(FileTable &table, const QString &tempFolder, const WizardOptions &options,
             ApplyRunView &view);
    ~ApplyRun();

    Result ApplyChanges(const QList<Item> &items);

    // The red text shown for a failed row: the file's current path and the
    // reasons, on one line under the heading.
    static QString RowErrorText(const QString &path, const QStringList &reasons);
    // The note for a picture of the user's own that was kept.
    static QString KeptPictureNote(const QString &picturePath);
    // The message for a run that could not be journaled.
    static QString NoJournalText(const QString &folder, const QString &problem);

    // The clause added to a failed row's error when the file stayed put.
    static inline const QString NotMovedClause = QStringLiteral("the file was neither moved nor renamed");

    static inline const QString LinkSentence = QStringLiteral(
        " Click the link below to go to the folder you've stored your MP3 files.");

private:
    struct RowOutcome
    {
        QStringList failures; // what went wrong, each a clause ("could not write the tag: ...")
        QString note;
    };

    RowOutcome applyRow(int tableRow);
    void findLastPictures(const QList<Item> &items);
    void moveAlbumArt(int tableRow, const QString &folder, RowOutcome &outcome);
    void placePicture(int tableRow, const QString &folder, const QString &place, RowOutcome &outcome);
    void placeWaitingPictures(Result &result);
    QByteArray pictureOf(int tableRow) const;
    void moveQueuedFiles(Result &result);
    void reportLateFailures(Result &result);
    bool unqueueMove(int tableRow);
    void reportRowFailure(Result &result, int row, const QStringList &reasons);
    static RowResult *resultOf(Result &result, int tableRow);
    static void noteNotMoved(Result &result, int tableRow, const QString &reason);
    void recordMoves(JournalRecord::Type type, quint32 batch, const QList<MoveEntry> &moves, bool flush);
    void endJournal(Result &result);

    FileTable &m_table;
    QString m_tempFolder;
    WizardOptions m_options;
    ApplyRunView &m_view;
    MoveQueue m_queue;
    QList<int> m_queuedRows; // the table row of each queued move, in queue order
    BatchMover m_mover;
    std::unique_ptr<WriteJournal> m_journal;
    std::unique_ptr<TagWriteBatch> m_tagBatch;
    QSet<int> m_failedRows;     // rows already reported as failed
    int m_picturesPlaced = 0;
    QHash<QString, int> m_lastPictureAt; // where pictures go -> the row whose picture goes there
    QHash<QString, std::pair<int, QString>> m_waitingPictures; // place -> row and folder of a picture not placed yet
    QList<std::pair<int, QString>> m_lateFailures; // rows whose tag failed when their batch was committed
};
