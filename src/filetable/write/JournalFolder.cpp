/*
 * Finds the journal folder under the XDG state folder. It then checks with lstat that the folder
 * is a real folder of the effective user, setting its mode to 700 when others have any access.
 * openOwn checks each journal file after opening it.
 */
#include "filetable/write/JournalFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JournalFolder {

QString path()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/vodovev");
    // mkpath makes the parents with default modes. The last folder is made by mkdir with 0700
    // (less the umask), and an existing one is left for problem() to check.
    QDir().mkpath(state);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString problem()
{
    const QString folder = path();
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return QStringLiteral("it cannot be made");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return QStringLiteral("it is not a folder of your own");
    if ((status.st_mode & 077) != 0 && ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        return QStringLiteral("it cannot be made private");
    return {};
}

int openOwn(const QString &path, int flags)
{
    // O_NOFOLLOW fails the open when the last name is a symbolic link; mode 0600 applies only when
    // flags include O_CREAT.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

} // namespace JournalFolder
