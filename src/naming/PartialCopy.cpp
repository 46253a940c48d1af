#include "naming/PartialCopy.h"

#include "naming/FileOperations.h"
#include "naming/PartialFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 ChunkSize = 1 << 20;

// QFile::remove() keeps the file when closing it fails (a full disk that
// cannot take the last buffered bytes): the name is removed whatever the
// close gave.
PartialCopy failed(QFile &partial, const QString &reason)
{
    const QString name = partial.fileName();
    partial.close();
    FileOperations::RemoveFile(name);
    return {QString(), reason};
}

// Copies everything from `source` to `target`; returns an error sentence,
// empty on success.
QString copyContent(QFile &source, QFile &target)
{
    QByteArray chunk;
    while (!(chunk = source.read(ChunkSize)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            return QStringLiteral("The copy could not be written: %1").arg(target.errorString());
    }
    if (source.error() != QFileDevice::NoError)
        return QStringLiteral("The file could not be read: %1").arg(source.errorString());
    return QString();
}

// Permissions and times follow the file, as a move on one file system would
// keep them. File systems that cannot hold them (FAT) are no reason to fail.
void copyMetadata(int sourceDescriptor, int targetDescriptor)
{
    struct stat info;
    if (::fstat(sourceDescriptor, &info) != 0)
        return;
    ::fchmod(targetDescriptor, info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(targetDescriptor, times);
}

bool openNewPartialFile(QFile &partial, const QString &folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        partial.setFileName(NewPartialFileName(folder));
        if (partial.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!partial.exists())
            return false;
    }
    return false;
}

} // namespace

bool HaveSameContent(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    for (;;) {
        const QByteArray chunkA = a.read(ChunkSize);
        const QByteArray chunkB = b.read(ChunkSize);
        if (chunkA != chunkB || a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError)
            return false;
        if (chunkA.isEmpty())
            return true;
    }
}

PartialCopy CopyToPartialFile(const QString &source, const QString &folder)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("The file could not be read: %1").arg(input.errorString())};

    QFile partial;
    if (!openNewPartialFile(partial, folder))
        return {QString(), QStringLiteral("No file could be made in the folder: %1").arg(partial.errorString())};

    const QString error = copyContent(input, partial);
    if (!error.isEmpty())
        return failed(partial, error);
    if (!partial.flush())
        return failed(partial, QStringLiteral("The copy could not be written: %1").arg(partial.errorString()));
    copyMetadata(input.handle(), partial.handle());
    if (::fsync(partial.handle()) != 0)
        return failed(partial, QStringLiteral("The copy could not be saved to disk: %1").arg(FileOperations::ErrorText(errno)));
    partial.close();

    if (!HaveSameContent(source, partial.fileName()))
        return failed(partial, QStringLiteral("The copy did not match the original."));
    return {partial.fileName(), QString()};
}
