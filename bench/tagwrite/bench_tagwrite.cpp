// Tag writes on files of real size: 200 MP3 files of about 4.8 MB (five
// minutes at 128 kbit/s), generated once into a temporary folder, six fields
// changed in each. Prints Vodovev's crash-safe write (journal, in-place
// writes, group commit) beside a mutagen loop writing in place with and
// without an fsync per file, the ratios, and the bytes Vodovev wrote per
// file; then the whole apply run with the files moved into new folders.
//   bench_tagwrite [file count]

#include "apply/ApplyRun.h"
#include "apply/SilentApplyView.h"
#include "common/Mp3Fixture.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int FrameCount = 11500; // 4.8 MB of audio

// Bytes this process handed to write calls so far (/proc/self/io "wchar").
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

// Writes `count` tagged files named by a zero-padded index of at least three digits: i = 7 gives
// "song 007.mp3", i = 1000 gives "song 1000.mp3". Any file that cannot be written ends the process
// through qFatal, so the timings never run on a partial set.
QStringList generate(const QString &folder, int count, Mp3Fixture::TagKinds kinds)
{
    QDir().mkpath(folder);
    QStringList files;
    const TagFields old{"Old Artist", "Old Album", "Old Title", "1", "Rock", "1999"};
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/song %2.mp3").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        if (!Mp3Fixture::writeTagged(path, old, kinds, 3, FrameCount))
            qFatal("could not write %s", qPrintable(path));
        files.append(path);
    }
    ::sync(); // the generated files reach the disk before anything is timed
    return files;
}

// The artist repeats every 40 files, the album every 20 and the track number runs 1 to 20, while
// the title is unique. For i = 45 and prefix "New" this gives "New Artist 5", "New Album 5", "New
// Title 45", track "6", "Jazz", "2001".
TagFields newTag(int i, const char *prefix)
{
    return {QStringLiteral("%1 Artist %2").arg(prefix).arg(i % 40), QStringLiteral("%1 Album %2").arg(prefix).arg(i % 20),
            QStringLiteral("%1 Title %2").arg(prefix).arg(i), QString::number(i % 20 + 1),
            QStringLiteral("Jazz"), QStringLiteral("2001")};
}

// Seconds, or a negative number when mutagen is missing.
double mutagenSeconds(const QStringList &files, bool fsync, bool v1)
{
    // Debian's python3 is the one that sees Debian's python3-mutagen.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    // The arguments are the loop script, the flush mode, the ID3v1 mode and then every file. The
    // wait allows 600000 ms, ten minutes; a timeout or a non-zero exit returns -1.
    QProcess python;
    python.start(interpreter, QStringList{MUTAGEN_LOOP, fsync ? "fsync" : "nosync", v1 ? "v1" : "nov1"} + files);
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    ::sync();
    // The script's printed seconds become the result. Output that does not parse gives 0, which
    // printRatio treats the same as a missing mutagen.
    return python.readAllStandardOutput().trimmed().toDouble();
}

// The results of one run: elapsed seconds, bytes handed to write calls divided by the file count,
// and a failure count. That count takes both writeInto returning false and failures the batch
// reports through its callback.
struct VodovevFigures
{
    double seconds = 0;
    qint64 bytesPerFile = 0;
    int failed = 0;
};

// The inner braces end before the clock is read, so destroying the batch and the journal is part
// of the measured time.
VodovevFigures vodovevSeconds(const QStringList &files, bool v1, const char *prefix)
{
    VodovevFigures figures;
    const qint64 bytesBefore = bytesWritten();
    QElapsedTimer timer;
    timer.start();
    {
        // WriteJournal::start may return an empty pointer; the batch then gets nullptr and end()
        // is skipped.
        const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
        TagWriteBatch batch(journal.get(), [&figures](int, const QString &) { ++figures.failed; });
        for (int i = 0; i < files.size(); ++i)
            figures.failed += TagFile::writeInto(batch, v1, true, newTag(i, prefix), files.at(i)) ? 0 : 1;
        // The per-file writes are only queued in the batch until commit, so commit is part of the
        // measured time.
        batch.commit();
        if (journal)
            journal->end();
    }
    figures.seconds = timer.nsecsElapsed() / 1e9;
    // The files' own writes are counted by the difference of two wchar readings. std::max keeps
    // the division off zero. For example, 960000 bytes over 200 files gives 4800.
    figures.bytesPerFile = (bytesWritten() - bytesBefore) / std::max<qsizetype>(1, files.size());
    ::sync();
    return figures;
}

void printRatio(const char *label, double ours, double theirs)
{
    // The check catches both -1 from a failed or missing script and 0 from output that did not
    // parse.
    if (theirs <= 0)
        std::printf("  %-34s mutagen not installed\n", label);
    else
        std::printf("  %-34s %7.3f s   Vodovev / mutagen = %.2f\n", label, theirs, ours / theirs);
}

void compare(const char *label, const QStringList &files, bool v1)
{
    std::printf("%s, %lld files:\n", label, qlonglong(files.size()));
    // Both mutagen passes run before this code's own write, on the same files, so each pass starts
    // from tags the previous pass left.
    const double nosync = mutagenSeconds(files, false, v1);
    const double withFsync = mutagenSeconds(files, true, v1);
    const VodovevFigures ours = vodovevSeconds(files, v1, "New");
    std::printf("  %-34s %7.3f s   %lld bytes written per file%s\n", "Vodovev (journal, group commit)",
                ours.seconds, qlonglong(ours.bytesPerFile), ours.failed ? "  SOME FAILED" : "");
    printRatio("mutagen, fsync each file", ours.seconds, withFsync);
    printRatio("mutagen, no flush", ours.seconds, nosync);
}

// Each file is read into a FileTable and given "Moved" tags. Because 20 divides 40, an artist
// value always comes with the same album value, so 200 files yield 40 distinct artist/album pairs
// for the path template.
void applyRunWithMoves(const QStringList &files, const QString &destination)
{
    FileTable table;
    QList<ApplyRun::Item> items;
    for (int i = 0; i < files.size(); ++i) {
        const int row = table.appendFile(files.at(i), *TagFile::read(files.at(i)));
        table.setNewTag(row, newTag(i, "Moved"));
        table.setChanged(row, true);
        items.append({true, row});
    }
    WizardOptions options;
    options.writeId3v1 = true;
    options.writeId3v2 = true;
    options.pathTemplate = destination + QStringLiteral("/%artist%/%album%/");
    SilentApplyView view;
    // The temporary folder lies under the destination, inside the same temporary directory as the
    // sources. This keeps every move on one file system, as the printed label states.
    ApplyRun run(table, destination + QStringLiteral("/temp/"), options, view);
    QElapsedTimer timer;
    timer.start();
    const ApplyRun::Result result = run.ApplyChanges(items);
    std::printf("Apply run with moves (ID3v1 + ID3v2, one file system), %lld files:\n  %-34s %7.3f s   "
                "(%d moved, %d rows failed)\n",
                qlonglong(files.size()), "Vodovev", timer.nsecsElapsed() / 1e9, result.filesMoved,
                result.rowsFailed);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // With no argument 200 files are made. A non-numeric or non-positive argument is clamped to 1,
    // because atoi returns 0 for text.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir work;
    // Programs that place their state by XDG_STATE_HOME now write inside the temporary directory,
    // which is removed when `work` is destroyed.
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.filePath(QStringLiteral("state"))));
    std::printf("Generating %d files of %.1f MB in %s ...\n", count,
                FrameCount * Mp3Fixture::audioFrame().size() / 1e6, qPrintable(work.path()));
    std::fflush(stdout);

    const QStringList v2Files = generate(work.filePath(QStringLiteral("v2")), count, Mp3Fixture::V2Only);
    compare("ID3v2 only", v2Files, false);
    // The ID3v2-only set is deleted before the second set is generated, so only one set of files
    // occupies the disk at a time.
    QDir(work.filePath(QStringLiteral("v2"))).removeRecursively();

    const QStringList bothFiles = generate(work.filePath(QStringLiteral("both")), count, Mp3Fixture::V1AndV2);
    compare("ID3v1 + ID3v2", bothFiles, true);
    // This step works on files whose tags compare() has already rewritten; it reads those current
    // tags as the old ones.
    applyRunWithMoves(bothFiles, work.filePath(QStringLiteral("moved")));
    return 0;
}
