/*
 * Removes a cut-off run's leftovers using its journal records: hidden tag-write copies beside
 * files named in CopyPlanned records, then hidden partial files in the destination folders of
 * MoveBatch records. Both passes look only at names starting with "." and delete a file only when
 * it is a regular file, not a link, owned by this process's effective user. A partial file must
 * also name a writer process that is no longer running.
 */
#include "apply/Leftovers.h"

#include "filetable/write/OnePassCopy.h"
#include "naming/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Type = JournalRecord::Type;

QStringList hiddenFilesIn(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    // QDir::Hidden is needed for dot files to be listed at all; the name check then keeps only
    // those.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(u'.'))
            files.append(dir.filePath(name));
    }
    return files;
}

// A regular file of the user's own, not a link.
bool isOwnPlainFile(const QString &path)
{
    // lstat, not stat, so a link to a regular file is refused instead of followed.
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_uid == ::geteuid();
}

bool isRunning(qint64 process)
{
    // Signal 0 only tests whether the process exists; EPERM means it exists under another user, so
    // it counts as running.
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

void removeCopies(const QList<JournalRecord> &records)
{
    // Grouping by folder lists each folder once, however many of its files were planned.
    QHash<QString, QStringList> copied; // folder -> files the run planned to copy there
    for (const JournalRecord &record : records) {
        if (record.type != Type::CopyPlanned)
            continue;
        for (const FileEditEntry &entry : record.edits)
            copied[QFileInfo(entry.edit.path).absolutePath()].append(entry.edit.path);
    }
    for (auto folder = copied.cbegin(); folder != copied.cend(); ++folder) {
        for (const QString &hidden : hiddenFilesIn(folder.key())) {
            // A hidden file goes only when its name is the copy name of one of the planned files
            // in that same folder.
            const bool copyOfPlanned = std::any_of(folder->cbegin(), folder->cend(), [&hidden](const QString &file) {
                return OnePassCopy::isCopyNameFor(hidden, file);
            });
            if (copyOfPlanned && isOwnPlainFile(hidden))
                QFile::remove(hidden);
        }
    }
}

void removePartialFiles(const QList<JournalRecord> &records)
{
    QSet<QString> folders;
    for (const JournalRecord &record : records) {
        if (record.type != Type::MoveBatch)
            continue;
        for (const MoveEntry &move : record.moves)
            folders.insert(QFileInfo(move.to).absolutePath());
    }
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &hidden : hiddenFilesIn(folder)) {
            const qint64 writer = PartialFileWriter(hidden);
            // Only a positive process id counts as a writer; any other hidden file is left.
            if (writer > 0 && !isRunning(writer) && isOwnPlainFile(hidden))
                QFile::remove(hidden);
        }
    }
}

} // namespace

namespace Leftovers {

void removeAfter(const QList<JournalRecord> &records)
{
    removeCopies(records);
    removePartialFiles(records);
}

} // namespace Leftovers
