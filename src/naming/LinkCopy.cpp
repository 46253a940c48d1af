/*
 * Moves a symbolic link as a link. `readLinkTarget` reads its target text and `RetargetedLink`
 * rewrites a relative target for the new folder. A new link with that target is then made under a
 * fresh partial name in the destination folder, and its path is returned for renaming into place.
 */
#include "naming/LinkCopy.h"

#include "naming/FileOperations.h"
#include "naming/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

// The folder as the kernel reaches it, so that ".." in a target means the
// real parent; the path as written when it cannot be resolved.
QString realFolder(const QString &folder)
{
    // canonicalFilePath gives the empty text when the folder does not exist.
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(folder) : real;
}

QByteArray readLinkTarget(const QString &link, int *error)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), target.data(), target.size());
    if (size < 0) {
        *error = errno;
        return {};
    }
    // readlink adds no terminator, so the buffer is cut to the byte count it returned.
    target.truncate(size);
    return target;
}

} // namespace

QString RetargetedLink(const QString &linkPath, const QString &target, const QString &newFolder)
{
    if (QDir::isAbsolutePath(target))
        return target;
    // Example: link "/m/a/l" with target "../x" and new folder "/n/b": reached is "/m/x", and the
    // new target is "../../m/x".
    const QString reached = QDir::cleanPath(realFolder(QFileInfo(linkPath).path()) + u'/' + target);
    return QDir(realFolder(newFolder)).relativeFilePath(reached);
}

PartialCopy CopyLinkToPartialFile(const QString &link, const QString &folder)
{
    int error = 0;
    const QByteArray target = readLinkTarget(link, &error);
    if (error != 0)
        return {QString(), QStringLiteral("The link could not be read: %1").arg(FileOperations::ErrorText(error))};
    const QString newTarget = RetargetedLink(link, QFile::decodeName(target), folder);
    const QString partial = NewPartialFileName(folder);
    if (::symlink(QFile::encodeName(newTarget).constData(), QFile::encodeName(partial).constData()) != 0)
        return {QString(), QStringLiteral("The link could not be made: %1").arg(FileOperations::ErrorText(errno))};
    return {partial, QString()};
}
