/*
 * Builds a FileIdentity from stat data, of an open descriptor or of a path (which stat follows
 * through links), and streams its four fields in one fixed order.
 */
#include "filetable/write/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

FileIdentity FileIdentity::fromStat(const struct stat &status)
{
    // The modification time becomes one nanosecond count: 2 s and 5 ns give 2000000005.
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileIdentity> FileIdentity::ofPath(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

QDataStream &operator<<(QDataStream &out, const FileIdentity &identity)
{
    return out << identity.device << identity.inode << identity.size << identity.modifiedNs;
}

QDataStream &operator>>(QDataStream &in, FileIdentity &identity)
{
    // Fields are read in the order operator<< writes them.
    return in >> identity.device >> identity.inode >> identity.size >> identity.modifiedNs;
}
