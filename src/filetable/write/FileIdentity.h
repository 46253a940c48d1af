#pragma once

#include <QDataStream>
#include <QString>

#include <optional>

struct stat;

// Which file a path or descriptor leads to, and its state: the journal
// records it so that recovery and undo touch a file only while it is still
// the one they expect.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    static FileIdentity fromStat(const struct stat &status);
    static std::optional<FileIdentity> ofDescriptor(int fd);
    // Follows links: the identity of the file a link points to.
    static std::optional<FileIdentity> ofPath(const QString &path);

    bool isSameFileAs(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

QDataStream &operator<<(QDataStream &out, const FileIdentity &identity);
QDataStream &operator>>(QDataStream &in, FileIdentity &identity);
