// Prints figures for adding generated MP3 files through FileAdder (the code
// behind Add Folder), for the bytes each file costs to read against a bare
// TagLib read of the same files, and for writing tags with WriteTag.
//   bench_filetable [file counts...]     default: 2000 20000
#include "common/Mp3Fixture.h"
#include "filetable/FileAdder.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int FilesPerFolder = 200;
constexpr int WriteCount = 2000;

// Bytes of memory the process holds (resident set), after handing freed
// heap back to the system: what a table costs the user, allocator overhead
// and the worker threads' heaps included.
qint64 heapInUse()
{
    malloc_trim(0);
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// The peer of the file table's memory: a bare TagLib loop that keeps each
// file's path and six fields, as a minimal tagger's list would.
struct BareRow
{
    QString path;
    TagFields fields;
};

QString fromTagLib(const TagLib::String &text)
{
    return QString::fromStdWString(text.toWString());
}

qint64 bareTagLibBytesPerRow(const QString &root, int count)
{
    const qint64 before = heapInUse();
    QList<BareRow> rows;
    QDirIterator files(root, {"*.mp3"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        const TagLib::Tag *tag = file.tag();
        if (!tag)
            continue;
        rows.append({path, {fromTagLib(tag->artist()), fromTagLib(tag->album()), fromTagLib(tag->title()),
                            QString::number(tag->track()), fromTagLib(tag->genre()), QString::number(tag->year())}});
    }
    return (heapInUse() - before) / std::max(count, 1);
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString fileName(const QString &root, int i)
{
    return QString("%1/disc %2/track %3.mp3").arg(root).arg(i / FilesPerFolder, 3, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
}

// Tagged files, FilesPerFolder to a folder, as a music collection would be.
bool generate(const QString &root, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString path = fileName(root, i);
        if (i % FilesPerFolder == 0 && !QDir().mkpath(QFileInfo(path).path()))
            return false;
        const TagFields tag{"Artist " + QString::number(i % 97), "Album " + QString::number(i / FilesPerFolder),
                            "Title " + QString::number(i), QString::number(i % 20 + 1), "Rock", "1999"};
        if (!Mp3Fixture::writeTagged(path, tag, Mp3Fixture::V1AndV2, 3, 4))
            return false;
    }
    return true;
}

void benchAdding(int count)
{
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    if (!generate(dir.path(), count)) {
        std::printf("could not generate %d files in %s\n", count, qPrintable(dir.path()));
        return;
    }
    std::printf("add folder, %d files (generated in %.1f s)\n", count, timer.elapsed() / 1000.0);

    const qint64 heapBefore = heapInUse();
    FileTable table;
    FileAdder adder(table);
    QEventLoop loop;
    QObject::connect(&adder, &FileAdder::finished, &loop, &QEventLoop::quit);

    // How long the GUI thread goes without running a 10 ms timer: the longest
    // time the window would not repaint or react.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
    });

    timer.restart();
    sinceTick.start();
    ticker.start();
    adder.addFolder(dir.path() + "/");
    loop.exec();
    const qint64 elapsed = std::max<qint64>(timer.elapsed(), 1);
    const qint64 tableBytes = heapInUse() - heapBefore;

    std::printf("  added %d rows in %.2f s: %.0f files/s\n", table.count(), elapsed / 1000.0,
                table.count() * 1000.0 / elapsed);
    std::printf("  memory: %lld bytes a row; a bare TagLib loop keeping path and fields: %lld\n",
                static_cast<long long>(tableBytes / std::max(table.count(), 1)),
                static_cast<long long>(bareTagLibBytesPerRow(dir.path(), count)));
    std::printf("  longest GUI-thread stall: %lld ms\n", static_cast<long long>(longestStall));
    std::printf("  peak memory of the process so far: %.1f MiB\n", peakMemoryKiB() / 1024.0);
}

// The process's own I/O counters: bytes it asked the kernel for (rchar) and
// bytes the kernel fetched from storage for it (read_bytes).
struct IoCounters
{
    qint64 asked = 0;
    qint64 fromStorage = 0;
};

IoCounters ioCounters()
{
    IoCounters counters;
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return counters;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            counters.asked = line.mid(7).toLongLong();
        else if (line.startsWith("read_bytes: "))
            counters.fromStorage = line.mid(12).toLongLong();
    }
    return counters;
}

// Asks the kernel to forget the file's cached pages, so the next read comes
// from storage (a no-op where the file system keeps files only in memory).
void dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void benchBytesRead(int count)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // About 80 KB of audio (200 frames) behind a small ID3v2.4 tag, and an ID3v1 tag.
        const QString path = dir.filePath(QString("%1.mp3").arg(i));
        const TagFields tag{"Artist", "Album " + QString::number(i), "Title " + QString::number(i), "3", "Rock", "1999"};
        if (!Mp3Fixture::writeTagged(path, tag, Mp3Fixture::V1AndV2, 4, 200)) {
            std::printf("could not generate files for reading\n");
            return;
        }
        paths << path;
    }
    const auto measure = [&](const char *name, const std::function<bool(const QString &)> &read) {
        for (const QString &path : paths)
            dropFromCache(path);
        const IoCounters before = ioCounters();
        int readCount = 0;
        for (const QString &path : paths)
            readCount += read(path) ? 1 : 0;
        const IoCounters after = ioCounters();
        std::printf("  %-34s %7.1f KB asked, %7.1f KB from storage per file (%d of %d read)\n", name,
                    double(after.asked - before.asked) / count / 1024.0,
                    double(after.fromStorage - before.fromStorage) / count / 1024.0, readCount, count);
    };
    std::printf("bytes read per file, %d files of %.0f KB, cold cache\n", count,
                double(QFileInfo(paths.first()).size()) / 1024.0);
    measure("ours (TagFile::read)", [](const QString &path) { return TagFile::read(path).has_value(); });
    measure("TagLib (MPEG::File, properties)", [](const QString &path) {
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
        return file.isValid() && !file.tag()->title().isEmpty();
    });
}

void benchWriting()
{
    QTemporaryDir dir;
    if (!generate(dir.path(), WriteCount)) {
        std::printf("could not generate files for writing\n");
        return;
    }
    const TagFields tag{"Новый исполнитель", "New Album", "New Title", "7", "Jazz", "2024"};
    QElapsedTimer timer;
    timer.start();
    int written = 0;
    for (int i = 0; i < WriteCount; ++i)
        written += WriteTag(true, true, tag, fileName(dir.path(), i)).ok ? 1 : 0;
    const qint64 elapsed = std::max<qint64>(timer.elapsed(), 1);
    std::printf("WriteTag (ID3v1 + ID3v2), %d files: %d written in %.2f s: %.0f files/s\n", WriteCount,
                written, elapsed / 1000.0, written * 1000.0 / elapsed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (const QString &argument : app.arguments().mid(1))
        counts << argument.toInt();
    if (counts.isEmpty())
        counts = {2000, 20000};

    std::printf("peak memory at start: %.1f MiB\n", peakMemoryKiB() / 1024.0);
    for (int count : counts)
        benchAdding(count);
    benchBytesRead(500);
    benchWriting();
    return 0;
}
