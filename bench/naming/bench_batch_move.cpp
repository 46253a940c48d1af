// Moves 2,000 files into new folders ("Artist n/Album m/") with the batch
// mover and prints files per second: on one file system, and across two
// (/tmp and /dev/shm) in both directions where they differ. Also prints how
// fast the naming templates are expanded and cleaned for the same rows.
//
//   bench_batch_move [file count] [file size in KiB]     defaults: 2000 256

#include "naming/BatchMover.h"
#include "naming/NamingTemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Returns the device number of the file system holding `path`, or 0 when stat fails, so two paths
// that both fail compare as the same file system.
dev_t deviceOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

// File i gets artist i/100 and album i/10, so each album folder holds ten files and each artist
// folder ten albums; for example, i = 1234 gives "Artist 12", "Album 123" and track 5. The colon
// and question mark in the title give the cleaning something to remove.
TagFields tagsFor(int i)
{
    TagFields tags;
    tags.artist = QString("Artist %1").arg(i / 100);
    tags.album = QString("Album %1").arg(i / 10);
    tags.title = QString("Title: number %1?").arg(i);
    tags.track = QString::number(i % 10 + 1);
    tags.genre = "Rock";
    tags.year = "1999";
    return tags;
}

bool writeFiles(const QString &folder, int count, qint64 size)
{
    QByteArray content(size, '\0');
    // The bound at + 4 <= size keeps every four-byte header inside the buffer.
    for (qint64 at = 0; at + 4 <= size; at += 417) // MPEG frame headers, for realism only
        content.replace(at, 4, "\xFF\xFB\x90\x00", 4);
    for (int i = 0; i < count; ++i) {
        QFile file(QString("%1/song %2.mp3").arg(folder).arg(i));
        // Writes the four bytes of i over the end of the buffer, so each file's contents differ
        // from the others'.
        content.replace(size - 4, 4, reinterpret_cast<const char *>(&i), 4);
        // Stops at the first file that cannot be opened or is written short, and reports failure
        // for the whole set.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != size)
            return false;
    }
    return true;
}

void benchMoves(const char *label, const QString &sourceRoot, const QString &destinationRoot, int count,
                qint64 size)
{
    // Both folders get random suffixes and are removed when the function returns, even after a
    // failed preparation.
    QTemporaryDir source(sourceRoot + "/vodovev-bench-XXXXXX");
    QTemporaryDir destination(destinationRoot + "/vodovev-bench-XXXXXX");
    if (!source.isValid() || !destination.isValid() || !writeFiles(source.path(), count, size)) {
        std::printf("%-34s could not prepare the files\n", label);
        return;
    }
    MoveQueue queue;
    for (int i = 0; i < count; ++i) {
        const TagFields tags = tagsFor(i);
        queue.QueueMove(QString("%1/song %2.mp3").arg(source.path()).arg(i),
                        QString("%1/%2/%3/song %4.mp3").arg(destination.path(), tags.artist, tags.album).arg(i));
    }

    QElapsedTimer timer;
    timer.start();
    // Only the move of the queued files is timed; writing the files and queueing the moves happen
    // before the clock starts.
    const BatchMover::Result result = BatchMover().MoveQueued(queue);
    const double seconds = timer.nsecsElapsed() / 1e9;

    // MB/s uses decimal megabytes: 2000 files of 262144 bytes are about 524.3 MB.
    std::printf("%-34s %6d files in %7.3f s: %9.0f files/s, %7.1f MB/s, %d failed\n", label, count, seconds,
                count / seconds, count * double(size) / 1e6 / seconds, int(result.failures().size()));
}

void benchNaming(int count)
{
    QElapsedTimer timer;
    timer.start();
    int usable = 0;
    for (int i = 0; i < count; ++i) {
        const TagFields tags = tagsFor(i);
        // A row counts as usable only when all three results are ok; the bool adds as 0 or 1.
        usable += CleanedNewFolder("~/Music/%artist%/%album%/", tags, "/old/").ok()
                  && CleanedNewFileName("%track% %title%.mp3", tags).ok()
                  && CleanedAlbumArtName("Folder.jpg", tags).ok();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %6d rows  in %7.3f s: %9.0f rows/s, %d usable\n", "templates expanded and cleaned", count,
                seconds, count / seconds, usable);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int count = arguments.size() > 1 ? arguments.at(1).toInt() : 2000;
    // The size argument is in KiB; the default of 256 becomes 262144 bytes.
    const qint64 size = (arguments.size() > 2 ? arguments.at(2).toLongLong() : 256) * 1024;
    std::printf("%d files of %lld KiB each\n", count, size / 1024);

    const QString disk = QDir::tempPath();
    const QString memory = "/dev/shm";
    benchMoves("one file system (temp folder)", disk, disk, count, size);
    // Moves across file systems are measured only when /dev/shm is a folder whose device number
    // differs from the temp folder's.
    if (QFileInfo(memory).isDir() && deviceOf(memory) != deviceOf(disk)) {
        benchMoves("two file systems (temp -> shm)", disk, memory, count, size);
        benchMoves("two file systems (shm -> temp)", memory, disk, count, size);
    } else {
        std::printf("no second file system at %s: moves across file systems not measured\n", qPrintable(memory));
    }
    benchNaming(count);
    return 0;
}
