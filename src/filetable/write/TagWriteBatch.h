#pragma once

#include "filetable/write/JournalRecord.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class WriteJournal;

// Writes tag edits in batches with one commit each (group commit):
//  1. the batch's edits, old and new bytes, are appended to the journal and
//     the journal is flushed, once for the batch;
//  2. edits that fit are written in place, each file checked just before
//     to be still as its edit found it; the others were written as hidden
//     copies when they were added;
//  3. the files are flushed: one syncfs per file system holding several of
//     them, else fdatasync;
//  4. the copies replace their originals (each original checked just before
//     to be still as its edit found it), each folder is flushed once, and
//     the batch is marked done in the journal.
// A crash before step 1 ends leaves every file untouched; after it, recovery
// finishes the batch from the journal. A batch is committed when it holds
// MaxFiles files or its first file waited MaxMilliseconds, and on commit()
// or destruction.
//
// Without a journal every edit goes through a hidden copy, which is safe on
// its own: a file is never written in place without a journal. An edit that
// changes nothing is left out.
class TagWriteBatch
{
public:
    // A file whose write failed only when its batch was committed; `token`
    // is the one given to add().
    using LateFailure = std::function<void(int token, const QString &error)>;

    static constexpr int MaxFiles = 64;
    static constexpr qint64 MaxMilliseconds = 200;

    explicit TagWriteBatch(WriteJournal *journal, LateFailure lateFailure = {});
    ~TagWriteBatch();
    TagWriteBatch(const TagWriteBatch &) = delete;
    TagWriteBatch &operator=(const TagWriteBatch &) = delete;

    // Takes the edit into the batch; an empty text, or why the file cannot
    // be written. The file is opened again and must still be the one the
    // edit was made from.
    QString add(const FileEdit &edit, int token = 0);

    // The same for a file the caller read the edit from through `fd`
    // (opened for reading and writing), which the batch now owns: the file
    // is not opened again.
    QString add(const FileEdit &edit, int fd, int token);

    // Commits the files added so far. Returns false when any of them failed.
    bool commit();

    // The steps of commit(), for tests that stop a program between them.
    bool recordPending();
    void writePending();
    void syncPending();
    void finishPending();

    int pendingCount() const { return int(m_pending.size()); }
    // The files written so far; an edit that changes nothing is not written.
    int writtenCount() const { return m_written; }

private:
    struct Pending
    {
        FileEditEntry entry;
        int token = 0;
        int fd = -1;       // the file, or its copy
        bool failed = false;
    };

    void notePlannedCopy(const QString &path);
    void fail(Pending &pending, const QString &error);
    void closeAll();

    WriteJournal *m_journal;
    LateFailure m_lateFailure;
    QList<Pending> m_pending;
    quint32 m_batch = 0;
    bool m_anyFailed = false;
    int m_written = 0;
    QElapsedTimer m_firstAdded;
};
