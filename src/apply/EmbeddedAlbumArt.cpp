/*
 * Embeds a front cover by copying the MP3 into a hidden temporary file in its own folder, editing
 * the copy's ID3v2 tag with TagLib, syncing it and renaming it over the original. Every check or
 * step that fails returns a sentence for the user, and the QTemporaryFile removes its copy when it
 * goes out of scope. So the original stays untouched until the final rename. The copy shares the
 * folder, and so the file system, with the target, which lets the rename replace it in one step;
 * the folder is synced afterwards so the new entry lasts.
 */
#include "apply/EmbeddedAlbumArt.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace EmbeddedAlbumArt {

namespace {

Result failure(const QString &reason)
{
    return {false, reason};
}

bool writeCoverInto(const QString &path, const QByteArray &picture)
{
    // The false skips reading audio properties; only the tags are needed.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid())
        return false;
    // ID3v2Tag(true) creates an empty tag when the file has none, so tag is not null below;
    // version 4 is kept only for a tag the file already had.
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    const bool wasVersion4 = file.hasID3v2Tag() && tag->header()->majorVersion() == 4;

    // The list is a copy, so removing frames does not disturb the loop; only front covers go, and
    // pictures of other types stay.
    const TagLib::ID3v2::FrameList pictures = tag->frameList("APIC");
    for (TagLib::ID3v2::Frame *frame : pictures) {
        auto *apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frame);
        if (apic && apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            tag->removeFrame(frame, true);
    }
    auto *cover = new TagLib::ID3v2::AttachedPictureFrame;
    cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    cover->setMimeType(TagLib::String(mimeTypeOf(picture).toStdString(), TagLib::String::Latin1));
    cover->setPicture(TagLib::ByteVector(picture.constData(), static_cast<unsigned>(picture.size())));
    tag->addFrame(cover);

    // An existing ID3v1 tag is saved with the ID3v2 tag so it is kept; a file without one does not
    // get one.
    const int tags = file.hasID3v1Tag() ? TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2
                                        : TagLib::MPEG::File::ID3v2;
    return file.save(tags, TagLib::File::StripNone,
                     wasVersion4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3,
                     TagLib::File::DoNotDuplicate);
}

// Copies in 1 MiB chunks; an empty read before the end or a short write fails the copy, and flush
// pushes Qt's buffer to the file so the later fsync covers all of it.
bool copyWhole(QFile &from, QFile &to)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(1 << 20);
        if (chunk.isEmpty() || to.write(chunk) != chunk.size())
            return false;
    }
    return to.flush();
}

// Syncs the folder so the rename survives a crash; a folder that cannot be opened is skipped
// without an error.
void flushFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString mimeTypeOf(const QByteArray &picture)
{
    const QString name = QMimeDatabase().mimeTypeForData(picture).name();
    // Data not recognised as an image, e.g. reported as "application/octet-stream", is labelled
    // "image/jpeg".
    return name.startsWith(QStringLiteral("image/")) ? name : QStringLiteral("image/jpeg");
}

Result embedFrontCover(const QString &mp3Path, const QByteArray &picture)
{
    if (picture.isEmpty())
        return failure(QStringLiteral("The picture is empty."));
    const QFileInfo info(mp3Path);
    if (!info.isFile() || !info.isReadable())
        return failure(QStringLiteral("The file cannot be read."));
    if (!info.isWritable())
        return failure(QStringLiteral("The file is read-only."));
    // Through a symbolic link, the canonical path makes the file it points to be replaced, not the
    // link.
    const QString target = info.canonicalFilePath();
    const QString folder = QFileInfo(target).absolutePath();

    QFile original(target);
    QTemporaryFile copy(folder + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
    if (!original.open(QIODevice::ReadOnly) || !copy.open())
        return failure(QStringLiteral("No copy of the file can be made in its folder."));
    if (!copyWhole(original, copy))
        return failure(QStringLiteral("The file could not be copied for writing."));
    // The renamed file keeps these permissions.
    copy.setPermissions(original.permissions());
    original.close();

    if (!writeCoverInto(copy.fileName(), picture))
        return failure(QStringLiteral("The picture could not be written into the tag."));
    // The data is synced before the rename, so the name never points to an unflushed file.
    if (::fsync(copy.handle()) != 0
        || std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return failure(QStringLiteral("The changed file could not replace the old one."));
    // After the rename the copy's name is the MP3's, so auto-removal must be off or the destructor
    // would delete the new file.
    copy.setAutoRemove(false);
    flushFolder(folder);
    return {true, {}};
}

} // namespace EmbeddedAlbumArt
