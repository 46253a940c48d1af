#pragma once

#include "filetable/write/JournalRecord.h"

#include <QList>
#include <QString>

#include <memory>

// The journal of one run, a file in the user's state folder (see
// JournalFolder). Records are appended, each with its length and a
// checksum, so that a record cut short by a crash is recognised and ignored.
// The run holds a lock on its journal while it works, which tells recovery
// that the run is alive.
//
// When a run ends, the journals of older ended runs are removed: the last
// ended run stays, for undo (unless an undo of it is still unfinished). The
// journal of a single write (not a run) is removed when it ends.
class WriteJournal
{
public:
    using RunKind = JournalRecord::RunKind;

    // What a journal file holds.
    struct Contents
    {
        QList<JournalRecord> records; // the whole records, in order (a cut-off last record left out)
        QString problem;              // why it cannot be trusted or read; then `records` is empty
        qint64 wholeBytes = 0;        // where the whole records end: a cut-off record begins there
        bool readable() const { return problem.isEmpty(); }
    };

    ~WriteJournal();

    // The folder journals live in; made when missing.
    static QString folder();

    // Starts the journal of a new run; null when the folder cannot be
    // written or cannot be trusted, and then `problem` says why (a clause).
    // An undo names the journal it undoes.
    static std::unique_ptr<WriteJournal> start(RunKind kind, const QString &undoes = {},
                                               QString *problem = nullptr);

    // Appends a record; `flush` puts it on disk before returning. A record
    // that cannot be written whole is taken off again, so that the journal
    // stays readable.
    bool append(const JournalRecord &record, bool flush);
    bool flush();
    quint32 nextBatch() { return ++m_batch; }

    // Records the run's end, flushes, and prunes older journals.
    bool end();
    // Removes the journal of a run that changed nothing, so that the run
    // before it stays the last one.
    void discard();
    // Whether every record so far was written.
    bool isComplete() const { return !m_appendFailed; }

    QString path() const { return m_path; }

    // The whole records of a journal file, in order (a cut-off last record is
    // left out); nothing when it cannot be read.
    static QList<JournalRecord> read(const QString &path);
    static Contents load(const QString &path);

    // The journal files in the folder, oldest first.
    static QStringList journalFiles();

    // Opens `path` for appending when no live run holds it; null otherwise.
    static std::unique_ptr<WriteJournal> adopt(const QString &path);

private:
    WriteJournal(int fd, QString path, RunKind kind);
    void pruneOlderRuns() const;

    int m_fd = -1;
    QString m_path;
    RunKind m_kind;
    quint32 m_batch = 0;
    bool m_appendFailed = false;
};
