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

int copyRange(int from, loff_t offset, int to, qint64 length)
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
