#include "filetable/TagFile.h"

#include "filetable/Id3v1Tag.h"
#include "filetable/Id3v2Fields.h"
#include "filetable/Id3v2Merge.h"
#include "filetable/Mp3Layout.h"
#include "filetable/TagEdit.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WritableFile.h"
#include "filetable/write/WriteJournal.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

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
    merged.extra = first.extra; // ID3v1 has none
    return merged;
}

TagWriteResult failure(const QString &message)
{
    return {false, message};
}

// The file's own edit: the bytes it holds now and the bytes that replace them.
// The layout has read the old tags already.
FileEdit fileEdit(const WritableFile &file, const Mp3Layout &layout, const TagEdit &edit)
{
    FileEdit bytes;
    bytes.path = file.realPath();
    bytes.before = file.identity();
    if (!edit.id3v2.isEmpty()) {
        // The tags as held are the file's first bytes (padding left out of
        // memory at most at their end, see Mp3Layout).
        const QByteArray held = layout.id3v2Tags.join();
        bytes.oldHead = edit.keepFrom <= held.size() ? held.left(edit.keepFrom) : file.readAt(0, edit.keepFrom);
        bytes.newHead = edit.id3v2;
    }
    bytes.oldTail = edit.keepUntil == layout.id3v1Start()
        ? layout.id3v1
        : file.readAt(edit.keepUntil, layout.fileSize - edit.keepUntil);
    bytes.newTail = edit.id3v1;
    return bytes;
}

} // namespace

std::optional<TagFields> TagFile::read(const QString &path)
{
    if (!isReadableRegularFile(QFileInfo(path)))
        return std::nullopt;
    QFile file(path);
    // Unbuffered: each read asks for the bytes the layout needs, not a
    // buffer's worth more. And no read-ahead: the layout jumps from the tag
    // to the end and back, and the kernel's guess of a sequential reader
    // would fetch the whole file from a cold disk or a network share.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_RANDOM);
    const std::optional<Mp3Layout> layout = Mp3Layout::read(file);
    if (!layout)
        return std::nullopt;
    const Id3v2Merge::Result id3v2 = Id3v2Merge::merged(layout->allId3v2Tags());
    return preferFirst(id3v2.tag ? Id3v2Fields::read(*id3v2.tag) : TagFields(), Id3v1Tag::read(layout->id3v1));
}

std::optional<unsigned> TagFile::parseTrack(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0u; // no track number
    if (!std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const unsigned value = trimmed.toUInt(&ok);
    if (!ok || value > unsigned(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return value;
}

TagWriteResult TagFile::writeInto(TagWriteBatch &batch, bool writeV1, bool writeV2,
                                  const TagFields &tag, const QString &path, int token,
                                  const QByteArray &frontCover)
{
    const std::optional<unsigned> track = parseTrack(tag.track);
    if (!track)
        return failure(QStringLiteral("The track \"%1\" is not a number.").arg(tag.track));
    if (!writeV1 && !writeV2)
        return {true, {}};

    // One open and one fstat: the open asks whether we may write the file
    // (a rename would not ask), and through a link the file it points to is
    // the one written.
    WritableFile file = WritableFile::open(path);
    if (!file.ok())
        return failure(file.error());
    const std::optional<Mp3Layout> layout = Mp3Layout::read(
        file.identity().size, [&file](qint64 offset, qint64 size) { return file.readAt(offset, size); }, file.fd());
    if (!layout)
        return failure(QStringLiteral("The file is not a readable MP3 file."));
    const TagEdit edit = TagEdit::make(*layout, writeV1, writeV2, tag, *track, frontCover);
    if (!edit.error.isEmpty())
        return failure(edit.error);
    const FileEdit bytes = fileEdit(file, *layout, edit);
    if (bytes.oldHead.size() != (edit.id3v2.isEmpty() ? 0 : edit.keepFrom)
        || bytes.oldTail.size() != layout->fileSize - edit.keepUntil)
        return failure(QStringLiteral("The file cannot be read."));
    const QString error = batch.add(bytes, file.release(), token);
    return {error.isEmpty(), error.isEmpty() ? edit.notes : error};
}

TagWriteResult TagFile::write(bool writeV1, bool writeV2, const TagFields &tag,
                              const QString &path)
{
    const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Single);
    QString lateError;
    TagWriteResult result;
    {
        TagWriteBatch batch(journal.get(), [&lateError](int, const QString &error) { lateError = error; });
        result = writeInto(batch, writeV1, writeV2, tag, path);
        if (result && !batch.commit())
            result = failure(lateError);
    }
    if (journal)
        journal->end();
    return result;
}
