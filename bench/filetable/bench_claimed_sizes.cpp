// Prints the cost of reading and writing files whose ID3v2 tags claim far
// more bytes than they hold: one header claiming 256 MB (the most a header
// can claim) followed by a sparse hole and the audio, and eight such tags in
// a row (2 GB, nearly all holes). Each read and each write runs in a child
// process of its own, so that its peak memory (getrusage) is its own; the
// disk space the file takes after the write shows whether the write filled
// the holes with zeros. Each should cost under 2 s and 150 MB.
//   bench_claimed_sizes
#include "common/Id3v2Bytes.h"
#include "filetable/TagFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace Id3v2Bytes;

namespace {

constexpr qint64 Claimed = 0x0FFFFFFF;

// `count` 2.3 tags, each claiming 256 MB and holding a title or an album,
// each followed by its hole, then the audio.
bool writeClaimingFile(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int i = 0; i < count; ++i) {
        QByteArray one = tag(3, frame23(i == 0 ? "TIT2" : "TALB", latin1(i == 0 ? "Title" : "Album")));
        one.replace(6, 4, synchsafe(quint32(Claimed)));
        if (!file.seek(i * (10 + Claimed)) || file.write(one) != one.size())
            return false;
    }
    const QByteArray audio = Mp3Fixture::audioFrames();
    return file.seek(count * (10 + Claimed)) && file.write(audio) == audio.size();
}

qint64 allocatedMiB(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 >> 20 : -1;
}

// Runs `work` in a child process and prints its time and the child's peak.
void measure(const QString &what, const std::function<QString()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QElapsedTimer timer;
        timer.start();
        const QString outcome = work();
        const qint64 elapsed = timer.elapsed();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-40s %6lld ms  peak %4ld MiB  %s\n", qPrintable(what), elapsed, usage.ru_maxrss / 1024, qPrintable(outcome));
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

void readAndWrite(const char *name, const QString &path)
{
    measure(QStringLiteral("read: %1").arg(name), [&path] {
        const std::optional<TagFields> read = TagFile::read(path);
        return !read ? QStringLiteral("passed over") : QStringLiteral("title \"%1\"").arg(read->title);
    });
    measure(QStringLiteral("write: %1").arg(name), [&path] {
        TagFields fields = TagFile::read(path).value_or(TagFields());
        fields.title = QStringLiteral("New Title");
        const TagWriteResult result = WriteTag(true, true, fields, path);
        return (result ? QStringLiteral("written") : QStringLiteral("refused: ") + result.error)
               + QStringLiteral(", file on disk %1 MiB").arg(allocatedMiB(path));
    });
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString one = dir.filePath("one claiming 256 MB.mp3");
    const QString eight = dir.filePath("eight claiming 256 MB.mp3");
    if (!writeClaimingFile(one, 1) || !writeClaimingFile(eight, 8)) {
        std::printf("could not write the files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    readAndWrite("one header claiming 256 MB", one);
    readAndWrite("eight such headers in a row", eight);
    return 0;
}
