#include "filetable/write/WriteJournal.h"

#include "filetable/write/JournalChecksum.h"
#include "filetable/write/JournalFolder.h"
#include "filetable/write/WholeWrites.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr quint32 RecordMark = 0x564a5233; // "VJR3": heads kept as their differences, undos name their run
constexpr int FrameBytes = 12;              // mark, length, checksum

void putWord(QByteArray &to, quint32 word)
{
    for (int shift = 0; shift < 32; shift += 8)
        to.append(char((word >> shift) & 0xff));
}

quint32 wordAt(const QByteArray &from, qsizetype at)
{
    quint32 word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | quint8(from[at + i]);
    return word;
}

QByteArray frame(const JournalRecord &record)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << record;
    }
    QByteArray framed;
    framed.reserve(FrameBytes + payload.size());
    putWord(framed, RecordMark);
    putWord(framed, quint32(payload.size()));
    putWord(framed, journalChecksum(payload));
    return framed + payload;
}

bool onlyZerosFrom(const QByteArray &bytes, qsizetype at)
{
    return std::all_of(bytes.cbegin() + at, bytes.cend(), [](char byte) { return byte == 0; });
}

QString unreadable()
{
    return QStringLiteral("it was written by a newer version of Vodovev, or it is damaged");
}

// The records of a journal's bytes. A crash can cut off only the last
// record (or leave zeros where it was to go): that record is left out. A
// record that does not check out with more after it means the journal was
// changed or comes from a newer version: then none is trusted.
WriteJournal::Contents parse(const QByteArray &bytes)
{
    WriteJournal::Contents contents;
    qsizetype at = 0;
    while (at + FrameBytes <= bytes.size()) {
        if (wordAt(bytes, at) != RecordMark)
            return onlyZerosFrom(bytes, at) ? contents : WriteJournal::Contents{{}, unreadable()};
        const quint32 length = wordAt(bytes, at + 4);
        if (qsizetype(length) > bytes.size() - at - FrameBytes)
            break;
        const QByteArray payload = bytes.mid(at + FrameBytes, length);
        const bool last = at + FrameBytes + qsizetype(length) == bytes.size();
        if (journalChecksum(payload) != wordAt(bytes, at + 8)) {
            if (last)
                break;
            return {{}, unreadable()};
        }
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_0);
        JournalRecord record;
        in >> record;
        if (in.status() != QDataStream::Ok || !in.atEnd())
            return {{}, unreadable()};
        contents.records.append(record);
        at += FrameBytes + length;
        contents.wholeBytes = at;
    }
    return contents;
}

bool isEndedRun(const QList<JournalRecord> &records)
{
    return !records.isEmpty() && records.first().type == JournalRecord::Type::RunStart
           && records.last().type == JournalRecord::Type::RunEnd;
}

// A lock held by a live run; a journal nobody holds belongs to a run that
// ended or died.
bool lockWithoutWaiting(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

WriteJournal::WriteJournal(int fd, QString path, RunKind kind)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_kind(kind)
{
}

WriteJournal::~WriteJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString WriteJournal::folder()
{
    return JournalFolder::path();
}

std::unique_ptr<WriteJournal> WriteJournal::start(RunKind kind, const QString &undoes, QString *problem)
{
    QString unused;
    QString &why = problem ? *problem : unused;
    why = JournalFolder::problem();
    if (!why.isEmpty())
        return nullptr;
    // The sequence number keeps apart the journals one process starts
    // within one millisecond, in the order they started.
    static std::atomic<quint32> started{0};
    const QString name = QStringLiteral("%1/run-%2-%3-%4.journal")
                             .arg(folder())
                             .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                             .arg(::getpid())
                             .arg(started++, 6, 10, QLatin1Char('0'));
    const int fd = JournalFolder::openOwn(name, O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (!lockWithoutWaiting(fd)) {
        ::close(fd);
        why = QStringLiteral("it cannot be locked");
        return nullptr;
    }
    std::unique_ptr<WriteJournal> journal(new WriteJournal(fd, name, kind));
    JournalRecord start;
    start.type = JournalRecord::Type::RunStart;
    start.kind = kind;
    start.undoes = undoes;
    // The new file's folder entry must be on disk before any batch counts on it.
    if (!journal->append(start, true) || WholeWrites::syncFolder(folder()) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        journal->discard();
        return nullptr;
    }
    return journal;
}

std::unique_ptr<WriteJournal> WriteJournal::adopt(const QString &path)
{
    const int fd = JournalFolder::openOwn(path, O_WRONLY | O_APPEND);
    if (fd < 0)
        return nullptr;
    if (!lockWithoutWaiting(fd)) {
        ::close(fd);
        return nullptr;
    }
    const Contents contents = load(path);
    // A record cut off by a kill (of the run, or of a recovery before this
    // one) goes before anything is appended: left in the middle, it would
    // make the whole journal unreadable.
    if (contents.readable() && ::ftruncate(fd, contents.wholeBytes) != 0) {
        ::close(fd);
        return nullptr;
    }
    const QList<JournalRecord> &records = contents.records;
    const RunKind kind = records.isEmpty() ? RunKind::Apply : records.first().kind;
    std::unique_ptr<WriteJournal> journal(new WriteJournal(fd, path, kind));
    for (const JournalRecord &record : records)
        journal->m_batch = std::max(journal->m_batch, record.batch);
    return journal;
}

bool WriteJournal::append(const JournalRecord &record, bool flushNow)
{
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    if (size < 0 || WholeWrites::write(m_fd, frame(record)) != 0) {
        // A part written (the disk filled up) would hide every later record.
        if (size < 0 || ::ftruncate(m_fd, size) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_appendFailed = true;
        return false;
    }
    if (flushNow && !flush()) {
        m_appendFailed = true;
        return false;
    }
    return true;
}

bool WriteJournal::flush()
{
    return ::fdatasync(m_fd) == 0;
}

bool WriteJournal::end()
{
    JournalRecord end;
    end.type = JournalRecord::Type::RunEnd;
    if (!append(end, true))
        return false;
    if (m_kind == RunKind::Single)
        QFile::remove(m_path);
    else
        pruneOlderRuns();
    return true;
}

void WriteJournal::discard()
{
    QFile::remove(m_path);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QList<JournalRecord> WriteJournal::read(const QString &path)
{
    return load(path).records;
}

WriteJournal::Contents WriteJournal::load(const QString &path)
{
    const int fd = JournalFolder::openOwn(path, O_RDONLY);
    if (fd < 0)
        return {{}, errno == ELOOP ? QStringLiteral("it is a symbolic link")
                    : errno == EPERM ? QStringLiteral("it is not a journal of your own")
                                     : QStringLiteral("it cannot be opened")};
    QFile file;
    const bool opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return opened ? parse(file.readAll()) : Contents{{}, QStringLiteral("it cannot be opened")};
}

QStringList WriteJournal::journalFiles()
{
    if (!JournalFolder::problem().isEmpty())
        return {};
    const QDir dir(folder());
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("run-*.journal")}, QDir::Files | QDir::System,
                                             QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// Older runs that ended go; a run that did not end waits for recovery, a
// run whose undo did not end waits for it, and a journal another process
// holds is left to it.
void WriteJournal::pruneOlderRuns() const
{
    const QStringList files = journalFiles();
    QHash<QString, QList<JournalRecord>> records;
    QSet<QString> awaitingUndo;
    for (const QString &file : files) {
        records.insert(file, read(file));
        const QList<JournalRecord> &run = records[file];
        if (!run.isEmpty() && !run.first().undoes.isEmpty() && !isEndedRun(run))
            awaitingUndo.insert(run.first().undoes);
    }
    for (const QString &file : files) {
        if (file >= m_path)
            break;
        if (!isEndedRun(records.value(file)) || awaitingUndo.contains(file))
            continue;
        const int fd = JournalFolder::openOwn(file, O_RDONLY);
        if (fd < 0)
            continue;
        if (lockWithoutWaiting(fd))
            QFile::remove(file);
        ::close(fd);
    }
}
