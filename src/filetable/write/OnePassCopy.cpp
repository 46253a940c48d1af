#include "filetable/write/OnePassCopy.h"

#include "filetable/write/WholeWrites.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the kernel cannot copy between the two (some file systems), a plain
// read and write loop does it.
int copyByReading(int from, loff_t offset, int to, qint64 length)
{
    char buffer[64 * 1024];
    while (length > 0) {
        const ssize_t got = ::pread(from, buffer, size_t(std::min<qint64>(length, sizeof buffer)), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        if (int error = WholeWrites::write(to, QByteArray::fromRawData(buffer, got)))
            return error;
        offset += got;
        length -= got;
    }
    return 0;
}

int copyData(int from, loff_t offset, int to, qint64 length)
{
    while (length > 0) {
        const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, size_t(length), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return copyByReading(from, offset, to, length);
        if (copied <= 0)
            return copied < 0 ? errno : EIO;
        length -= copied;
    }
    return 0;
}

// Where the hole or the data at `offset` of `fd` ends (`whence` SEEK_DATA:
// the hole; SEEK_HOLE: the data), within `end`. A file system that cannot
// tell has no holes.
loff_t endOfRun(int fd, loff_t offset, int whence, loff_t end)
{
    const loff_t found = ::lseek(fd, offset, whence);
    if (found >= 0)
        return std::min(found, end);
    if (whence == SEEK_DATA)
        return errno == ENXIO ? end : offset; // ENXIO: a hole up to the file's end
    return end;
}

// Copies `length` bytes from `offset` to the copy's position, keeping the
// holes of a sparse source as holes: a tag's padding left on disk as a hole
// is never filled with zeros.
int copyRange(int from, loff_t offset, int to, qint64 length)
{
    const loff_t end = offset + length;
    while (offset < end) {
        const loff_t dataAt = endOfRun(from, offset, SEEK_DATA, end);
        if (dataAt > offset) {
            if (::lseek(to, dataAt - offset, SEEK_CUR) < 0)
                return errno;
            offset = dataAt;
            continue;
        }
        const loff_t holeAt = std::max(endOfRun(from, offset, SEEK_HOLE, end), offset + 1);
        if (int error = copyData(from, offset, to, holeAt - offset))
            return error;
        offset = holeAt;
    }
    // A hole at the end: the seek alone does not make the copy that long.
    const off_t position = ::lseek(to, 0, SEEK_CUR);
    return position < 0 || ::ftruncate(to, position) != 0 ? errno : 0;
}

void keepOwnerAndPermissions(int sourceFd, int copyFd)
{
    struct stat status {};
    if (::fstat(sourceFd, &status) != 0)
        return;
    [[maybe_unused]] const int owner = ::fchown(copyFd, status.st_uid, status.st_gid);
    ::fchmod(copyFd, status.st_mode & 07777);
}

} // namespace

bool OnePassCopy::isCopyNameFor(const QString &copyPath, const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.';
    if (!QFileInfo(path).isAbsolute() || copyPath.size() != prefix.size() + 6 || !copyPath.startsWith(prefix))
        return false;
    return std::all_of(copyPath.cbegin() + prefix.size(), copyPath.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

OnePassCopy OnePassCopy::write(int sourceFd, const FileEdit &edit, const QString &at)
{
    const QFileInfo target(edit.path);
    QByteArray name = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                        + QStringLiteral(".XXXXXX"));
    OnePassCopy copy;
    if (!at.isEmpty())
        name = QFile::encodeName(at);
    const int fd = at.isEmpty() ? ::mkostemp(name.data(), O_CLOEXEC)
                                : ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        copy.error = errno;
        return copy;
    }
    const qint64 audioLength = edit.audioEnd() - edit.oldHead.size();
    int error = WholeWrites::write(fd, edit.newHead);
    if (!error)
        error = copyRange(sourceFd, edit.oldHead.size(), fd, audioLength);
    if (!error)
        error = WholeWrites::write(fd, edit.newTail);
    if (error) {
        ::close(fd);
        ::unlink(name.constData());
        copy.error = error;
        return copy;
    }
    keepOwnerAndPermissions(sourceFd, fd);
    copy.fd = fd;
    copy.path = QFile::decodeName(name);
    return copy;
}
