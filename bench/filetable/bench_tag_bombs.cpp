// Prints how long reading costly-looking files takes and the process's peak
// memory after each: a tag whose one compressed frame inflates to 200 MB (its
// size field saying so, or saying 100 bytes), and
// 2 GB sparse files of zeros (one with a tag at the start). Each should read
// in well under a second and keep the peak under 100 MB.
//   bench_tag_bombs
#include "common/Id3v2Bytes.h"
#include "filetable/TagFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Id3v2Bytes;

namespace {

long peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// `start`, then zeros up to `size` bytes without writing them, then `end`.
bool writeSparse(const QString &path, const QByteArray &start, qint64 size, const QByteArray &end = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(start) == start.size()
           && file.resize(size) && file.seek(size) && file.write(end) == end.size();
}

void timeRead(const char *what, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<TagFields> read = TagFile::read(path);
    const qint64 elapsed = timer.elapsed();
    std::printf("%-44s %6lld ms  peak %4ld MiB  %s\n", what, elapsed, peakMemoryMiB(),
                !read ? "passed over" : read->title.isEmpty() ? "read, title empty" : "read");
}

} // namespace

int main()
{
    QTemporaryDir dir;
    constexpr qint64 megabyte = 1 << 20;

    const QString bomb = dir.filePath("bomb.mp3");
    const QByteArray compressed = deflatedZeros(200 * megabyte);
    // 2.4 frame flags 0x0009: compressed, with a data length indicator.
    const QByteArray frame = frame24("TIT2", synchsafe(200 * megabyte) + compressed, 0x0009);
    if (!writeAll(bomb, mp3(tag(4, frame24("TPE1", latin1("Artist")) + frame)))) {
        std::printf("could not write %s\n", qPrintable(bomb));
        return 1;
    }
    // The same frame, its size field saying 100 bytes: inflating stops at 16 MB.
    const QString liar = dir.filePath("liar.mp3");
    const QByteArray lying = frame24("TIT2", synchsafe(100) + compressed, 0x0009);
    if (!writeAll(liar, mp3(tag(4, frame24("TPE1", latin1("Artist")) + lying)))) {
        std::printf("could not write %s\n", qPrintable(liar));
        return 1;
    }
    const QString zeros = dir.filePath("zeros.mp3");
    const QString taggedZeros = dir.filePath("tagged zeros.mp3");
    if (!writeSparse(zeros, {}, 2048 * megabyte)
        || !writeSparse(taggedZeros, tag(3, frame23("TIT2", latin1("Title"))), 2048 * megabyte, Mp3Fixture::audioFrames())) {
        std::printf("could not write the sparse files in %s\n", qPrintable(dir.path()));
        return 1;
    }

    std::printf("peak before reading: %ld MiB (compressed frame: %lld KiB)\n", peakMemoryMiB(),
                qint64(compressed.size() / 1024));
    timeRead("compressed frame inflating to 200 MB", bomb);
    timeRead("the same, its size saying 100 bytes", liar);
    timeRead("2 GB sparse file of zeros", zeros);
    timeRead("tag, 2 GB of zeros, audio", taggedZeros);
    return 0;
}
