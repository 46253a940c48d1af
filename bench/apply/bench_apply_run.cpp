// The apply run on 2,000 files: tags written (ID3v1 and ID3v2), files moved
// into new artist/album folders. Prints files per second on one file system,
// and across two when /dev/shm is a file system of its own.
//   bench_apply_run [file count]

#include "apply/ApplyRun.h"
#include "apply/SilentApplyView.h"
#include "common/Mp3Fixture.h"
#include "filetable/FileTable.h"
#include "filetable/TagFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Returns the device id of the file system holding `path`, or 0 when stat fails; if both stats
// fail, the ids match and the cross-file-system run is skipped.
dev_t deviceOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

// Writes `count` tagged MP3s into `folder`, adds each as a table row with its old tag, sets its
// new tag, marks it changed and queues an item naming that row.
void prepare(FileTable &table, QList<ApplyRun::Item> &items, const QString &folder, int count)
{
    QDir().mkpath(folder);
    const TagFields old{"Old Artist", "Old Album", "Old Title", "1", "Rock", "1999"};
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/song %2.mp3").arg(folder).arg(i);
        if (!Mp3Fixture::writeTagged(path, old, Mp3Fixture::V1AndV2, 4, 40))
            qFatal("could not write %s", qPrintable(path));
        const int row = table.appendFile(path, old);
        // Artist cycles through 40 values and album through 200, so most files share their
        // folders: file 243 gets Artist 3, Album 43, track 4 (243 % 20 + 1).
        table.setNewTag(row, {QStringLiteral("Artist %1").arg(i % 40), QStringLiteral("Album %1").arg(i % 200),
                              QStringLiteral("Title %1").arg(i), QString::number(i % 20 + 1),
                              QStringLiteral("Jazz"), QStringLiteral("2001")});
        table.setChanged(row, true);
        items.append({true, row});
    }
}

void measure(const char *label, const QString &sourceFolder, const QString &destinationFolder, int count)
{
    FileTable table;
    QList<ApplyRun::Item> items;
    prepare(table, items, sourceFolder, count);

    WizardOptions options;
    options.writeId3v1 = true;
    options.writeId3v2 = true;
    // File 243 is therefore meant to go under `<destination>/Artist 3/Album 43/`.
    options.pathTemplate = destinationFolder + QStringLiteral("/%artist%/%album%/");
    SilentApplyView view;
    // The run's temporary folder lies under the source folder, so it shares the source's file
    // system.
    ApplyRun run(table, sourceFolder + QStringLiteral("/temp/"), options, view);

    QElapsedTimer timer;
    timer.start();
    const ApplyRun::Result result = run.ApplyChanges(items);
    // Files per second divides by every file, counting rows that failed as well.
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-28s %5d files  %7.2f s  %8.1f files/s  (%d moved, %d rows failed)\n", label, count,
                seconds, count / seconds, result.filesMoved, result.rowsFailed);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A zero, negative or non-numeric argument becomes 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    QTemporaryDir work;
    // The runs' journals stay out of the user's state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.filePath(QStringLiteral("state"))));
    measure("one file system", work.filePath("one/in"), work.filePath("one/out"), count);

    QTemporaryDir other(QStringLiteral("/dev/shm/vodovev-bench-XXXXXX"));
    // Runs the second measurement only when the /dev/shm folder exists and sits on a device other
    // than the work folder's.
    if (other.isValid() && deviceOf(other.path()) != deviceOf(work.path()))
        measure("across two file systems", work.filePath("two/in"), other.path(), count);
    else
        std::printf("across two file systems: skipped, /dev/shm is not a file system of its own here\n");
    return 0;
}
