#include "filetable/write/FileEditRecovery.h"

#include "filetable/write/OnePassCopy.h"
#include "filetable/write/RegionWriter.h"
#include "filetable/write/WholeWrites.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using FileEditRecovery::Outcome;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

Outcome finishInPlace(const FileEdit &edit, int fd, FileIdentity *after)
{
    if (RegionWriter::holdsNew(fd, edit)) {
        ::fdatasync(fd);
        *after = FileIdentity::ofDescriptor(fd).value_or(FileIdentity{});
        return Outcome::AlreadyDone;
    }
    if (!RegionWriter::holdsOldOrNew(fd, edit) || RegionWriter::write(fd, edit) != 0 || ::fdatasync(fd) != 0)
        return Outcome::ChangedSince;
    *after = FileIdentity::ofDescriptor(fd).value_or(FileIdentity{});
    return Outcome::Finished;
}

// The copy may be cut short or not on disk: it is made anew from the
// original, which is still untouched, under the name the journal gives, so
// that a recovery cut off in turn leaves nothing the next one cannot find.
Outcome finishByCopy(const FileEdit &edit, const QString &copyPath, int fd, FileIdentity *after)
{
    const OnePassCopy copy = OnePassCopy::write(fd, edit, copyPath);
    if (!copy.ok())
        return Outcome::ChangedSince;
    const bool placed = ::fdatasync(copy.fd) == 0
                        && std::rename(native(copy.path).constData(), native(edit.path).constData()) == 0;
    if (placed) {
        WholeWrites::syncFolder(QFileInfo(edit.path).absolutePath());
        *after = FileIdentity::ofDescriptor(copy.fd).value_or(FileIdentity{});
    } else {
        ::unlink(native(copy.path).constData());
    }
    ::close(copy.fd);
    return placed ? Outcome::Finished : Outcome::ChangedSince;
}

Outcome finish(const FileEditEntry &entry, const FileIdentity &now, int fd, FileIdentity *after)
{
    const FileEdit &edit = entry.edit;
    if (now.isSameFileAs(edit.before)) {
        // A write in place changes the time, never the size.
        if (entry.copyPath.isEmpty())
            return now.size == edit.before.size ? finishInPlace(edit, fd, after) : Outcome::ChangedSince;
        if (now == edit.before)
            return finishByCopy(edit, entry.copyPath, fd, after);
        return Outcome::ChangedSince;
    }
    if (!entry.copyPath.isEmpty() && RegionWriter::holdsNew(fd, edit)) {
        *after = now; // the copy had replaced the file
        return Outcome::AlreadyDone;
    }
    return Outcome::ChangedSince;
}

} // namespace

namespace FileEditRecovery {

Outcome rollForward(const FileEditEntry &recorded, FileIdentity *after)
{
    FileEditEntry entry = recorded;
    // Only a name the batch gives its copies is ever removed or written.
    if (!entry.copyPath.isEmpty() && !OnePassCopy::isCopyNameFor(entry.copyPath, entry.edit.path))
        return Outcome::ChangedSince;
    if (!entry.copyPath.isEmpty())
        ::unlink(native(entry.copyPath).constData()); // gone already when it replaced the file
    const int fd = ::open(native(entry.edit.path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Outcome::ChangedSince;
    const std::optional<FileIdentity> now = FileIdentity::ofDescriptor(fd);
    // The heads come back only while the file holds the bytes the journal knows.
    const Outcome outcome = now && entry.restoreHeads(fd) ? finish(entry, *now, fd, after) : Outcome::ChangedSince;
    ::close(fd);
    return outcome;
}

} // namespace FileEditRecovery
