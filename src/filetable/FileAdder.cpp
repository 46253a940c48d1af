#include "filetable/FileAdder.h"

#include "filetable/FileTable.h"
#include "filetable/FolderScanner.h"
#include "filetable/PathFunctions.h"
#include "filetable/TagFile.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QQueue>

#include <atomic>
#include <thread>
#include <utility>

namespace {

// One request: explicit files, or a folder to scan.
struct Job
{
    QStringList files;
    QString folder;
    bool reportPassedOver = false;   // for files: tell which could not be read
};

// Results travel to the GUI thread in batches of at most this many files, or
// sooner when this much time has passed, so the list keeps up without
// flooding the event loop.
constexpr int BatchSize = 250;
constexpr int BatchMilliseconds = 100;

} // namespace

struct FileAdder::Private
{
    FileAdder *owner = nullptr;
    FileTable &table;

    QMutex mutex;              // guards jobs and workerRunning
    QQueue<Job> jobs;
    bool workerRunning = false;
    // Workers started so far; only the latest one's end ends the adding.
    int workersStarted = 0;
    std::thread worker;
    std::atomic_bool cancelled = false;
    // Bumped by cancel(): batches posted before it are dropped on arrival.
    std::atomic_int generation = 0;

    // Counters of the current busy spell (GUI thread only).
    bool busy = false;
    int filesFound = 0;
    int filesAdded = 0;
    QStringList undecodable;

    explicit Private(FileTable &t)
        : table(t)
    {
    }

    void enqueue(Job job);
    void joinWorker();
    void runWorker(int workerGeneration, int workerNumber);
    void deliver(const QList<FileTable::NewFile> &batch, const QStringList &passedOver,
                 const QStringList &undecodableNames, int found,
                 int workerGeneration);
    void workerDone(int workerGeneration, int workerNumber);
};

void FileAdder::Private::enqueue(Job job)
{
    if (job.files.isEmpty() && job.folder.isEmpty())
        return;
    if (!busy) {
        busy = true;
        filesFound = 0;
        filesAdded = 0;
        undecodable.clear();
        emit owner->started();
    }
    QMutexLocker lock(&mutex);
    jobs.enqueue(std::move(job));
    if (workerRunning)
        return;
    workerRunning = true;
    lock.unlock();
    // The previous worker has already left its loop; joining it is quick.
    joinWorker();
    cancelled = false;
    const int workerGeneration = generation;
    const int workerNumber = ++workersStarted;
    worker = std::thread([this, workerGeneration, workerNumber] { runWorker(workerGeneration, workerNumber); });
}

void FileAdder::Private::joinWorker()
{
    if (worker.joinable())
        worker.join();
}

// Worker thread: lists and reads; never touches the table.
void FileAdder::Private::runWorker(int workerGeneration, int workerNumber)
{
    QList<FileTable::NewFile> batch;
    QStringList passedOver;       // named files that could not be read as MP3
    QStringList undecodableNames; // entries whose names are not valid UTF-8
    int found = 0;
    QElapsedTimer sinceLastBatch;
    sinceLastBatch.start();

    auto post = [&] {
        QMetaObject::invokeMethod(
            owner,
            [this, batch, passedOver, undecodableNames, found, workerGeneration] {
                deliver(batch, passedOver, undecodableNames, found, workerGeneration);
            },
            Qt::QueuedConnection);
        batch.clear();
        passedOver.clear();
        undecodableNames.clear();
        found = 0;
        sinceLastBatch.restart();
    };
    auto take = [&](const QString &path, bool reportPassedOver) {
        ++found;
        if (std::optional<TagFields> tag = TagFile::read(path))
            batch.append({path, *tag});
        else if (reportPassedOver)
            passedOver.append(path);
        if (batch.size() >= BatchSize || sinceLastBatch.elapsed() >= BatchMilliseconds)
            post();
        return !cancelled;
    };

    for (;;) {
        QMutexLocker lock(&mutex);
        if (jobs.isEmpty() || cancelled) {
            jobs.clear();
            workerRunning = false;
            break;
        }
        const Job job = jobs.dequeue();
        lock.unlock();

        for (const QString &file : job.files) {
            if (!take(file, job.reportPassedOver))
                break;
        }
        if (!job.folder.isEmpty())
            FolderScanner::scan(
                job.folder, [&](const QString &path) { return take(path, false); }, &cancelled,
                [&](const QStringList &names) { undecodableNames += names; });
    }
    if (!batch.isEmpty() || found || !passedOver.isEmpty() || !undecodableNames.isEmpty())
        post();
    QMetaObject::invokeMethod(
        owner, [this, workerGeneration, workerNumber] { workerDone(workerGeneration, workerNumber); },
        Qt::QueuedConnection);
}

void FileAdder::Private::deliver(const QList<FileTable::NewFile> &batch, const QStringList &passedOver,
                                 const QStringList &undecodableNames, int found, int workerGeneration)
{
    if (workerGeneration != generation)
        return;
    undecodable += undecodableNames;
    filesFound += found;
    filesAdded += table.appendFiles(batch);
    emit owner->progress(filesFound, filesAdded);
    if (!passedOver.isEmpty())
        emit owner->passedOver(passedOver);
}

void FileAdder::Private::workerDone(int workerGeneration, int workerNumber)
{
    if (workerGeneration != generation || !busy)
        return;
    // A request made after this worker left its loop started a later one,
    // whose results (and end) are still on their way: it may even have
    // finished already, its deliveries queued behind this call.
    if (workerNumber != workersStarted)
        return;
    QMutexLocker lock(&mutex);
    // A request made after the worker left its loop has started a new one.
    if (workerRunning)
        return;
    lock.unlock();
    busy = false;
    if (!undecodable.isEmpty())
        emit owner->undecodableNamesPassedOver(std::exchange(undecodable, {}));
    emit owner->finished();
}

FileAdder::FileAdder(FileTable &table, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(table))
{
    d->owner = this;
}

FileAdder::~FileAdder()
{
    d->cancelled = true;
    d->joinWorker();
}

void FileAdder::addFiles(const QStringList &paths)
{
    d->enqueue({paths, {}});
}

void FileAdder::addDroppedFiles(const QStringList &paths)
{
    QStringList mp3Files;
    for (const QString &path : paths) {
        if (HasMp3Extension(path))
            mp3Files.append(path);
    }
    d->enqueue({mp3Files, {}});
}

void FileAdder::addFolder(const QString &folder)
{
    d->enqueue({{}, folder});
}

void FileAdder::addNamedFiles(const QStringList &paths)
{
    d->enqueue({paths, {}, true});
}

bool FileAdder::isBusy() const
{
    return d->busy;
}

void FileAdder::cancel()
{
    if (!d->busy)
        return;
    d->cancelled = true;
    ++d->generation;
    d->joinWorker();
    {
        QMutexLocker lock(&d->mutex);
        d->jobs.clear();
        d->workerRunning = false;
    }
    d->busy = false;
    emit finished();
}
