#include "filetable/write/WritableFile.h"

#include "filetable/write/WholeWrites.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

QString cannotRead()
{
    return QStringLiteral("The file cannot be read.");
}

// Why the open failed, in the user's words: a file we may read but not
// write is read-only.
QString openError(int error, const QByteArray &path)
{
    if ((error == EACCES || error == EPERM || error == EROFS) && ::access(path.constData(), R_OK) == 0)
        return QStringLiteral("The file is read-only.");
    // Deleted or moved away since it was added: say so, not that it is unreadable.
    if (error == ENOENT)
        return QStringLiteral("The file no longer exists.");
    return cannotRead();
}

// The path the kernel holds for the open file; where /proc is not mounted,
// the path with its links resolved.
QString realPathOf(int fd, const QString &path)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length > 0 && length < ssize_t(sizeof target) && target[0] == '/')
        return QFile::decodeName(QByteArray(target, length));
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

WritableFile WritableFile::open(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NONBLOCK: a pipe or device given in place of a file must not block
    // the open; it is turned away right after.
    WritableFile file;
    file.m_fd = ::open(encoded.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.m_fd < 0)
        return failure(openError(errno, encoded));
    struct stat status {};
    if (::fstat(file.m_fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink == 0)
        return failure(cannotRead());
    file.m_identity = FileIdentity::fromStat(status);
    file.m_realPath = realPathOf(file.m_fd, path);
    if (file.m_realPath.isEmpty())
        return failure(cannotRead());
    return file;
}

WritableFile WritableFile::failure(const QString &error)
{
    WritableFile file;
    file.m_error = error;
    return file;
}

WritableFile::WritableFile(WritableFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_identity(other.m_identity)
    , m_realPath(std::move(other.m_realPath))
    , m_error(std::move(other.m_error))
{
}

WritableFile &WritableFile::operator=(WritableFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_identity = other.m_identity;
        m_realPath = std::move(other.m_realPath);
        m_error = std::move(other.m_error);
    }
    return *this;
}

WritableFile::~WritableFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray WritableFile::readAt(qint64 offset, qint64 length) const
{
    return WholeWrites::readAt(m_fd, offset, std::min(length, m_identity.size - offset));
}

int WritableFile::release()
{
    return std::exchange(m_fd, -1);
}
