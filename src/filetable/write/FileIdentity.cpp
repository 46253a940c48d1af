#include "filetable/write/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity fromStat(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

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
    return in >> identity.device >> identity.inode >> identity.size >> identity.modifiedNs;
}
