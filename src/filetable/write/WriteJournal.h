#pragma once

#include "filetable/write/JournalRecord.h"

#include <QList>
#include <QString>

#include <memory>

// The journal of one run, a file in the user's state folder
// ($XDG_STATE_HOME/vodovev/, by default ~/.local/state/vodovev/). Records are
// appended, each with its length and a checksum, so that a record cut short
// by a crash is recognised and ignored. The run holds a lock on its journal
// while it works, which tells recovery that the run is alive.
//
// When a run ends, the journals of older ended runs are removed: the last
// ended run stays, for undo. The journal of a single write (not a run) is
// removed when it ends.
class WriteJournal
{
public:
    using RunKind = JournalRecord::RunKind;

    ~WriteJournal();

    // The folder journals live in; made when missing.
    static QString folder();

    // Starts the journal of a new run; null when the folder cannot be written.
    static std::unique_ptr<WriteJournal> start(RunKind kind);

    // Appends a record; `flush` puts it on disk before returning.
    bool append(const JournalRecord &record, bool flush);
    bool flush();
    quint32 nextBatch() { return ++m_batch; }

    // Records the run's end, flushes, and prunes older journals.
    bool end();

    QString path() const { return m_path; }

    // The whole records of a journal file, in order (a cut-off last record is
    // left out).
    static QList<JournalRecord> read(const QString &path);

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
};
