/*
 * Gathers tag edits into batches and commits each batch with one journal flush and one flush per
 * file system. add() checks the file against its edit and keeps a descriptor: the original's, for
 * a write in place, or the descriptor of a hidden copy written at once. commit() runs the four
 * steps in order and then closes every descriptor. fail() marks a file so that later steps skip
 * it.
 */
#include "filetable/write/TagWriteBatch.h"

#include "filetable/write/OnePassCopy.h"
#include "filetable/write/RegionWriter.h"
#include "filetable/write/WholeWrites.h"
#include "filetable/write/WriteJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString changedMeanwhile()
{
    return QStringLiteral("The file was changed while its tag was being written.");
}

} // namespace

TagWriteBatch::TagWriteBatch(WriteJournal *journal, LateFailure lateFailure)
    : m_journal(journal)
    , m_lateFailure(std::move(lateFailure))
{
}

TagWriteBatch::~TagWriteBatch()
{
    // Commits whatever is still pending, so a batch dropped without commit() still writes its
    // files; the result is not reported here.
    commit();
}

QString TagWriteBatch::add(const FileEdit &edit, int token)
{
    if (edit.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(edit.path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QStringLiteral("The file no longer exists.");
        return errno == EACCES || errno == EROFS ? QStringLiteral("The file is read-only.")
                                                 : QStringLiteral("The file cannot be read.");
    }
    // The check is made before the file joins the batch, so an edit made from an older state of
    // the file is refused at once.
    if (FileIdentity::ofDescriptor(fd) != edit.before) {
        ::close(fd);
        return changedMeanwhile();
    }
    return add(edit, fd, token);
}

QString TagWriteBatch::add(const FileEdit &edit, int fd, int token)
{
    if (edit.isEmpty()) {
        ::close(fd);
        return {};
    }
    if (edit.changesNothing()) {
        ::close(fd);
        return {};
    }
    // The entry starts with no copy path; the later steps treat an empty copyPath as a write in
    // place.
    Pending pending{{edit, QString(), {}}, token, fd, false};
    if (!edit.fitsInPlace() || !m_journal) {
        notePlannedCopy(edit.path);
        const OnePassCopy copy = OnePassCopy::write(fd, edit);
        ::close(fd);
        if (!copy.ok())
            return QStringLiteral("No new file can be made in the folder: %1").arg(errorText(copy.error));
        pending.fd = copy.fd;
        pending.entry.copyPath = copy.path;
    }
    // The timer starts with a batch's first file, so MaxMilliseconds counts from that file and not
    // from the latest add().
    if (m_pending.isEmpty())
        m_firstAdded.start();
    m_pending.append(pending);
    // The age is checked only when a file is added; a batch that gets no more files waits for
    // commit() or the destructor.
    if (m_pending.size() >= MaxFiles || m_firstAdded.elapsed() >= MaxMilliseconds)
        commit();
    return {};
}

// Not flushed: it only has to outlive this process, not a power cut.
void TagWriteBatch::notePlannedCopy(const QString &path)
{
    if (!m_journal)
        return;
    JournalRecord planned;
    planned.type = JournalRecord::Type::CopyPlanned;
    planned.edits.append(FileEditEntry{});
    planned.edits.first().edit.path = path;
    m_journal->append(planned, false);
}

bool TagWriteBatch::commit()
{
    // std::exchange reports whether any file failed since the last commit and resets the flag for
    // the next batch.
    if (m_pending.isEmpty())
        return !std::exchange(m_anyFailed, false);
    if (recordPending()) {
        writePending();
        syncPending();
        finishPending();
    }
    closeAll();
    return !std::exchange(m_anyFailed, false);
}

bool TagWriteBatch::recordPending()
{
    if (!m_journal)
        return true;
    JournalRecord record;
    record.type = JournalRecord::Type::TagBatch;
    // The batch number goes into this record and into m_batch, so the done record in
    // finishPending() names the same batch.
    record.batch = m_batch = m_journal->nextBatch();
    for (const Pending &pending : std::as_const(m_pending))
        record.edits.append(pending.entry);
    if (m_journal->append(record, true))
        return true;
    for (Pending &pending : m_pending)
        fail(pending, QStringLiteral("The write journal could not be written."));
    return false;
}

void TagWriteBatch::writePending()
{
    for (Pending &pending : m_pending) {
        if (!pending.entry.copyPath.isEmpty() || pending.failed)
            continue;
        // Another program may have written the file since its edit was made.
        if (FileIdentity::ofDescriptor(pending.fd) != pending.entry.edit.before) {
            fail(pending, changedMeanwhile());
            continue;
        }
        if (const int error = RegionWriter::write(pending.fd, pending.entry.edit)) {
            // Put the old bytes back, so that the file is not left half new.
            RegionWriter::write(pending.fd, pending.entry.edit.reversed(pending.entry.edit.before));
            fail(pending, QStringLiteral("The tag could not be written: %1").arg(errorText(error)));
        }
    }
}

// One syncfs flushes a whole file system: cheaper than flushing each of
// several files on it.
void TagWriteBatch::syncPending()
{
    // Failed files are left out, and grouping by the device recorded in edit.before puts the files
    // of one file system under one key.
    QHash<quint64, QList<Pending *>> byDevice;
    for (Pending &pending : m_pending) {
        if (!pending.failed)
            byDevice[pending.entry.edit.before.device].append(&pending);
    }
    for (const QList<Pending *> &files : std::as_const(byDevice)) {
        // For example, three files on one device cost one syncfs through the first file's
        // descriptor, and a lone file gets fdatasync; a failed flush fails every file in its
        // group.
        const bool synced = files.size() > 1 ? ::syncfs(files.first()->fd) == 0 : ::fdatasync(files.first()->fd) == 0;
        if (synced)
            continue;
        for (Pending *pending : files)
            fail(*pending, QStringLiteral("The file could not be flushed to disk."));
    }
}

void TagWriteBatch::finishPending()
{
    QSet<QString> folders;
    for (Pending &pending : m_pending) {
        const QString &copy = pending.entry.copyPath;
        if (copy.isEmpty() || pending.failed)
            continue;
        // As for a write in place: another program may have written the
        // original since its copy was made; its change must not be lost.
        if (FileIdentity::ofPath(pending.entry.edit.path) != pending.entry.edit.before) {
            fail(pending, changedMeanwhile());
            continue;
        }
        // The copy lies beside its original, so rename replaces the original in one step: the path
        // names either the old file or the whole new one.
        if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(pending.entry.edit.path).constData()) != 0)
            fail(pending, QStringLiteral("The new file could not replace the old one."));
        else
            folders.insert(QFileInfo(pending.entry.edit.path).absolutePath());
    }
    // The QSet means each folder is flushed once, however many copies were renamed into it.
    for (const QString &folder : std::as_const(folders))
        WholeWrites::syncFolder(folder);
    for (const Pending &pending : std::as_const(m_pending))
        m_written += pending.failed ? 0 : 1;

    if (!m_journal)
        return;
    JournalRecord done;
    done.type = JournalRecord::Type::TagBatchDone;
    done.batch = m_batch;
    for (const Pending &pending : std::as_const(m_pending)) {
        // A failed file gets a default FileIdentity, so done.after keeps one entry per edit, in
        // the batch record's order.
        const std::optional<FileIdentity> after = pending.failed ? std::nullopt : FileIdentity::ofDescriptor(pending.fd);
        done.after.append(after.value_or(FileIdentity{}));
    }
    m_journal->append(done, false);
}

void TagWriteBatch::fail(Pending &pending, const QString &error)
{
    // A file is failed at most once, so the callback fires once per file even when two steps
    // report it.
    if (pending.failed)
        return;
    pending.failed = true;
    m_anyFailed = true;
    if (!pending.entry.copyPath.isEmpty())
        ::unlink(QFile::encodeName(pending.entry.copyPath).constData());
    if (m_lateFailure)
        m_lateFailure(pending.token, error);
}

void TagWriteBatch::closeAll()
{
    for (const Pending &pending : std::as_const(m_pending))
        ::close(pending.fd);
    m_pending.clear();
}
