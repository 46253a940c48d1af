#include "filetable/TagFile.h"

#include "filetable/Id3v1Tag.h"
#include "filetable/Id3v2Fields.h"
#include "filetable/Id3v2Merge.h"
#include "filetable/Mp3Layout.h"
#include "filetable/TagEdit.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

// A regular file (or a link to one) we may read. A pipe or device must never
// be opened: a read from it could block for ever.
bool isReadableRegularFile(const QFileInfo &info)
{
    return info.isFile() && info.isReadable();
}

TagFields preferFirst(const TagFields &first, const TagFields &fallback)
{
    TagFields merged;
    for (int number = 1; number <= TagFields::FieldCount; ++number) {
        const QString value = first.field(number);
        merged.setField(number, value.isEmpty() ? fallback.field(number) : value);
    }
    return merged;
}

// ---- writing -----------------------------------------------------------

bool syncFolder(const QString &folder)
{
    const int fd = ::open(encodedPath(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Owner and group are kept where we may set them (as the owner, or as root).
void keepOwnerAndPermissions(QFile &copy, const QString &original)
{
    struct stat status {};
    if (::stat(encodedPath(original).constData(), &status) == 0) {
        [[maybe_unused]] const int ignored = ::fchown(copy.handle(), status.st_uid, status.st_gid);
    }
    copy.setPermissions(QFile::permissions(original));
}

TagWriteResult failure(const QString &message)
{
    return {false, message};
}

bool copyRange(QFile &from, qint64 begin, qint64 end, QFile &to)
{
    if (!from.seek(begin))
        return false;
    for (qint64 left = end - begin; left > 0;) {
        const QByteArray buffer = from.read(std::min<qint64>(left, 1 << 20));
        if (buffer.isEmpty() || to.write(buffer) != buffer.size())
            return false;
        left -= buffer.size();
    }
    return true;
}

// The new file's bytes: the edit's tags around the kept part of the old file.
bool writeEdited(QFile &original, const TagEdit &edit, QFile &copy)
{
    return copy.write(edit.id3v2) == edit.id3v2.size()
           && copyRange(original, edit.keepFrom, edit.keepUntil, copy)
           && copy.write(edit.id3v1) == edit.id3v1.size();
}

} // namespace

std::optional<TagFields> TagFile::read(const QString &path)
{
    if (!isReadableRegularFile(QFileInfo(path)))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Mp3Layout> layout = Mp3Layout::read(file);
    if (!layout)
        return std::nullopt;
    const Id3v2Merge::Result id3v2 = Id3v2Merge::merged(layout->id3v2Tags);
    return preferFirst(id3v2.tag ? Id3v2Fields::read(*id3v2.tag) : TagFields(), Id3v1Tag::read(layout->id3v1));
}

std::optional<unsigned> TagFile::parseTrack(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !std::all_of(trimmed.cbegin(), trimmed.cend(),
                                          [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const unsigned value = trimmed.toUInt(&ok);
    if (!ok || value > unsigned(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return value;
}

TagWriteResult TagFile::write(bool writeV1, bool writeV2, const TagFields &tag,
                              const QString &path)
{
    const std::optional<unsigned> track = parseTrack(tag.track);
    if (!track)
        return failure(QStringLiteral("The track \"%1\" is not a number.").arg(tag.track));
    if (!writeV1 && !writeV2)
        return {true, {}};

    const QFileInfo info(path);
    if (!isReadableRegularFile(info))
        return failure(QStringLiteral("The file cannot be read."));
    // The new file replaces the old one by rename, which a read-only file
    // would not stop; its protection is honoured here.
    if (!info.isWritable())
        return failure(QStringLiteral("The file is read-only."));
    // Through a link, the file it points to is the one rewritten.
    const QString target = info.canonicalFilePath();
    const QString folder = QFileInfo(target).absolutePath();

    QFile original(target);
    if (!original.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("The file cannot be read."));
    QTemporaryFile copy(folder + QStringLiteral("/.") + QFileInfo(target).fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return failure(QStringLiteral("No new file can be made in the folder."));
    const std::optional<Mp3Layout> layout = Mp3Layout::read(original);
    if (!layout)
        return failure(QStringLiteral("The file is not a readable MP3 file."));
    const TagEdit edit = TagEdit::make(*layout, writeV1, writeV2, tag, *track);
    if (!edit.error.isEmpty())
        return failure(edit.error);
    if (!writeEdited(original, edit, copy) || !copy.flush())
        return failure(QStringLiteral("The new file could not be written."));
    original.close();

    // The copy must be whole on disk before it takes the original's place.
    keepOwnerAndPermissions(copy, target);
    if (::fsync(copy.handle()) != 0)
        return failure(QStringLiteral("The new file could not be flushed to disk."));
    if (std::rename(encodedPath(copy.fileName()).constData(), encodedPath(target).constData()) != 0)
        return failure(QStringLiteral("The new file could not replace the old one."));
    copy.setAutoRemove(false);
    syncFolder(folder);
    return {true, edit.notes};
}
