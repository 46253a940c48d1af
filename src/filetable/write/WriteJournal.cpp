#include "filetable/write/WriteJournal.h"

#include "filetable/write/JournalChecksum.h"
#include "filetable/write/WholeWrites.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr quint32 RecordMark = 0x564a5232; // "VJR2": heads kept as their differences
constexpr int FrameBytes = 12;              // mark, length, checksum

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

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
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString path = state + QStringLiteral("/vodovev");
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<WriteJournal> WriteJournal::start(RunKind kind)
{
    // The sequence number keeps apart the journals one process starts
    // within one millisecond, in the order they started.
    static std::atomic<quint32> started{0};
    const QString name = QStringLiteral("%1/run-%2-%3-%4.journal")
                             .arg(folder())
                             .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                             .arg(::getpid())
                             .arg(started++, 6, 10, QLatin1Char('0'));
    const int fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (!lockWithoutWaiting(fd)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<WriteJournal> journal(new WriteJournal(fd, name, kind));
    JournalRecord start;
    start.type = JournalRecord::Type::RunStart;
    start.kind = kind;
    // The new file's folder entry must be on disk before any batch counts on it.
    if (!journal->append(start, true))
        return nullptr;
    WholeWrites::syncFolder(folder());
    return journal;
}

std::unique_ptr<WriteJournal> WriteJournal::adopt(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!lockWithoutWaiting(fd)) {
        ::close(fd);
        return nullptr;
    }
    const QList<JournalRecord> records = read(path);
    const RunKind kind = records.isEmpty() ? RunKind::Apply : records.first().kind;
    std::unique_ptr<WriteJournal> journal(new WriteJournal(fd, path, kind));
    for (const JournalRecord &record : records)
        journal->m_batch = std::max(journal->m_batch, record.batch);
    return journal;
}

bool WriteJournal::append(const JournalRecord &record, bool flushNow)
{
    if (WholeWrites::write(m_fd, frame(record)) != 0)
        return false;
    return !flushNow || flush();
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

QList<JournalRecord> WriteJournal::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<JournalRecord> records;
    qsizetype at = 0;
    while (at + FrameBytes <= bytes.size() && wordAt(bytes, at) == RecordMark) {
        const quint32 length = wordAt(bytes, at + 4);
        if (qsizetype(length) > bytes.size() - at - FrameBytes)
            break;
        const QByteArray payload = bytes.mid(at + FrameBytes, length);
        if (journalChecksum(payload) != wordAt(bytes, at + 8))
            break;
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_0);
        JournalRecord record;
        in >> record;
        if (in.status() != QDataStream::Ok)
            break;
        records.append(record);
        at += FrameBytes + length;
    }
    return records;
}

QStringList WriteJournal::journalFiles()
{
    const QDir dir(folder());
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("run-*.journal")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// Older runs that ended go; a run that did not end waits for recovery, and
// a journal another process holds is left to it.
void WriteJournal::pruneOlderRuns() const
{
    for (const QString &file : journalFiles()) {
        if (file >= m_path)
            break;
        if (!isEndedRun(read(file)))
            continue;
        const int fd = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (lockWithoutWaiting(fd))
            QFile::remove(file);
        ::close(fd);
    }
}
