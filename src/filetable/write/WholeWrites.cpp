/*
 * Loops over pread, write and pwrite until the whole length is done, retrying EINTR, and flushes a
 * folder with fsync on its descriptor. write() and writeAt() share writeFrom(), which picks the
 * call from the sign of the offset.
 */
#include "filetable/write/WholeWrites.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace WholeWrites {

namespace {

// `offset` < 0: at the file position.
int writeFrom(int fd, const QByteArray &bytes, qint64 offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const char *from = bytes.constData() + done;
        const size_t length = size_t(bytes.size() - done);
        // With an offset, each retry writes at offset + done, so a short pwrite resumes right
        // after the bytes already written.
        const ssize_t written = offset < 0 ? ::write(fd, from, length) : ::pwrite(fd, from, length, offset + done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is reported as EIO.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += written;
    }
    return 0;
}

} // namespace

QByteArray readAt(int fd, qint64 offset, qint64 length)
{
    if (offset < 0 || length <= 0)
        return {};
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    // For example, 100 bytes asked from offset 50 of a 120-byte file give 70.
    bytes.truncate(done);
    return bytes;
}

int write(int fd, const QByteArray &bytes)
{
    return writeFrom(fd, bytes, -1);
}

int writeAt(int fd, const QByteArray &bytes, qint64 offset)
{
    return writeFrom(fd, bytes, offset);
}

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace WholeWrites
