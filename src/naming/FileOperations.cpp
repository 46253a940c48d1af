/*
 * Wraps the POSIX calls the mover uses so that each returns 0 or the errno value, with paths
 * encoded by QFile::encodeName. RenameNoReplace tries renameat2 with RENAME_NOREPLACE first, then
 * a hard link followed by unlink, and last an lstat check followed by rename, as far as the file
 * system allows. MakeMissingFolders lists the folders it made outermost first, and
 * RemoveEmptyFolders walks that list in reverse.
 */
#include "naming/FileOperations.h"

#include "filetable/write/WholeWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOperations {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

int resultOf(int returned)
{
    // errno is read right after the failing call, before another call can change it.
    return returned == 0 ? 0 : errno;
}

// For file systems that cannot rename without replacing and have no hard
// links either (FAT): test, then rename. Not atomic, but nothing else runs
// moves into our destination folders.
int checkThenRename(const QByteArray &from, const QByteArray &to)
{
    struct stat existing;
    if (::lstat(to.constData(), &existing) == 0)
        return EEXIST;
    return resultOf(::rename(from.constData(), to.constData()));
}

} // namespace

Status StatusOf(const QString &path)
{
    Status status;
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0) {
        status.error = errno;
        return status;
    }
    status.isRegularFile = S_ISREG(info.st_mode);
    status.isLink = S_ISLNK(info.st_mode);
    status.device = info.st_dev;
    status.inode = info.st_ino;
    // The change time in nanoseconds: seconds times 10^9 plus the nanosecond part.
    status.changeTimeNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return status;
}

int RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS are taken as "no such flag or call here". Any other error, such as EEXIST
    // or EXDEV, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    // The file system cannot refuse to replace in one step: a hard link can.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    // link refuses an existing target with EEXIST, which is returned as it is. EPERM, EOPNOTSUPP
    // and EMLINK lead to the last fallback.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    return checkThenRename(source, target);
}

int RenameReplacing(const QString &from, const QString &to)
{
    return resultOf(::rename(native(from).constData(), native(to).constData()));
}

int RemoveFile(const QString &path)
{
    return resultOf(::unlink(native(path).constData()));
}

int SyncFolder(const QString &folder)
{
    return WholeWrites::syncFolder(folder);
}

int MakeMissingFolders(const QString &folder, QStringList *created)
{
    QStringList missing;
    // Walks up until a folder exists, collecting the missing ones outermost first: for "/a/b/c"
    // with "/a" present, the list is "/a/b", "/a/b/c".
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path); path = QFileInfo(path).path())
        missing.prepend(path);
    for (const QString &path : std::as_const(missing)) {
        if (::mkdir(native(path).constData(), 0777) != 0) {
            // A folder that appeared in the meantime is skipped and not recorded, so it is never
            // removed later.
            if (errno == EEXIST)
                continue;
            return errno;
        }
        created->append(path);
    }
    return 0;
}

void RemoveEmptyFolders(const QStringList &folders)
{
    // rmdir fails on a folder that is not empty and the result is ignored, so only empty folders
    // go.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
        ::rmdir(native(*folder).constData());
}

QString ErrorText(int error)
{
    return qt_error_string(error);
}

} // namespace FileOperations
