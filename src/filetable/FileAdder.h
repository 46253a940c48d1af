#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class FileTable;

// Adds files to the table without blocking the window: paths are listed and
// their tags read on a worker thread; results come back in order, in batches,
// and are appended on the adder's (GUI) thread, with the duplicate test at
// append time. Requests made while busy are queued and run in order.
class FileAdder : public QObject
{
    Q_OBJECT

public:
    explicit FileAdder(FileTable &table, QObject *parent = nullptr);
    ~FileAdder() override; // cancels and waits for the worker

    // Each path as given (Add button).
    void addFiles(const QStringList &paths);
    // Dropped paths: only names ending in .mp3 (any case); folders are not scanned.
    void addDroppedFiles(const QStringList &paths);
    // The folder and all its subfolders (Add Folder).
    void addFolder(const QString &folder);
    // Files named by the user outside the window (command line, Open With):
    // as addFiles, and the paths that are not MP3 files we can read are
    // reported through passedOver().
    void addNamedFiles(const QStringList &paths);

    bool isBusy() const;
    // Drops queued and unfinished work; rows already appended stay.
    void cancel();

signals:
    void started();
    // filesFound: MP3 paths met so far in this busy spell; filesAdded: rows appended.
    void progress(int filesFound, int filesAdded);
    // Paths given to addNamedFiles() that were not read as MP3 files.
    void passedOver(const QStringList &paths);
    void finished();
    // Sent before finished() when a folder held entries whose names are not
    // valid UTF-8 and so could not be added (see UndecodableNames).
    void undecodableNamesPassedOver(const QStringList &shownPaths);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
