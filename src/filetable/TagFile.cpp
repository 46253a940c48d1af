#include "filetable/TagFile.h"

#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <taglib/id3v1genres.h>
#include <taglib/tfilestream.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Through UTF-8: TagLib's wide-string conversion would cut characters outside
// the Basic Multilingual Plane down to 16 bits.
TagLib::String toTagLib(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

QString fromTagLib(const TagLib::String &text)
{
    return QString::fromStdString(text.to8Bit(true));
}

QString numberText(unsigned number)
{
    return number ? QString::number(number) : QString();
}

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

// ---- reading -----------------------------------------------------------

QString id3v2Text(TagLib::ID3v2::Tag *tag, const char *frameId)
{
    const TagLib::ID3v2::FrameList frames = tag->frameListMap()[frameId];
    return frames.isEmpty() ? QString() : fromTagLib(frames.front()->toString());
}

TagFields readId3v2(TagLib::ID3v2::Tag *tag)
{
    TagFields fields;
    if (!tag)
        return fields;
    fields.artist = fromTagLib(tag->artist());
    fields.album = fromTagLib(tag->album());
    fields.title = fromTagLib(tag->title());
    fields.track = numberText(tag->track());
    fields.genre = fromTagLib(tag->genre());
    // The recording time frame holds the year as written ("1999", "1999-05-01");
    // version 2.3 year frames are turned into it when the tag is parsed.
    fields.year = id3v2Text(tag, "TDRC");
    if (fields.year.isEmpty())
        fields.year = numberText(tag->year());
    return fields;
}

TagFields readId3v1(TagLib::ID3v1::Tag *tag)
{
    TagFields fields;
    if (!tag)
        return fields;
    fields.artist = fromTagLib(tag->artist());
    fields.album = fromTagLib(tag->album());
    fields.title = fromTagLib(tag->title());
    fields.track = numberText(tag->track());
    fields.genre = fromTagLib(tag->genre());
    fields.year = numberText(tag->year());
    return fields;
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

// TagLib opens any file as MPEG; one that holds no MPEG audio frame at all
// (text, another format, a tag claiming more bytes than the file has) is not
// an MP3 file we can work on.
bool holdsMpegAudio(TagLib::MPEG::File &file)
{
    return file.isOpen() && file.isValid() && file.firstFrameOffset() >= 0;
}

// ---- writing -----------------------------------------------------------

bool isLatin1(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

void replaceTextFrame(TagLib::ID3v2::Tag *tag, const char *frameId, const QString &value)
{
    tag->removeFrames(frameId);
    if (value.isEmpty())
        return;
    const auto encoding = isLatin1(value) ? TagLib::String::Latin1 : TagLib::String::UTF16;
    auto *frame = new TagLib::ID3v2::TextIdentificationFrame(frameId, encoding);
    frame->setText(toTagLib(value));
    tag->addFrame(frame);
}

// TagLib turns a recording time ("1999", "1999-05-01") into the year and date
// frames of version 2.3 but drops the rest of any other text there; such a
// year goes into the 2.3 year frame as it stands.
bool isRecordingTime(const QString &year)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}(-\\d\\d(-\\d\\d(T[\\d:]+)?)?)?$"));
    return form.match(year).hasMatch();
}

// Replaces the six fields and leaves every other frame as it is.
void applyToId3v2(TagLib::ID3v2::Tag *tag, const TagFields &fields, unsigned track,
                  TagLib::ID3v2::Version version)
{
    replaceTextFrame(tag, "TPE1", fields.artist);
    replaceTextFrame(tag, "TALB", fields.album);
    replaceTextFrame(tag, "TIT2", fields.title);
    replaceTextFrame(tag, "TRCK", numberText(track));
    replaceTextFrame(tag, "TCON", fields.genre);
    tag->removeFrames("TYER");
    tag->removeFrames("TDRC");
    const bool asRecordingTime = version == TagLib::ID3v2::v4 || isRecordingTime(fields.year);
    replaceTextFrame(tag, asRecordingTime ? "TDRC" : "TYER", fields.year);
}

// ID3v1 holds Latin-1 only: other characters become "?". TagLib cuts the
// texts to the field sizes.
TagLib::String latin1Fit(const QString &text)
{
    QString fitted = text;
    for (QChar &c : fitted) {
        if (c.unicode() > 0xFF)
            c = u'?';
    }
    return toTagLib(fitted);
}

unsigned leadingYear(const QString &year)
{
    // "1999-05-01" still gives 1999; anything without four leading digits gives none.
    const QString digits = year.trimmed().left(4);
    bool ok = false;
    const unsigned value = digits.size() == 4 ? digits.toUInt(&ok) : 0;
    return ok ? value : 0;
}

// The number of a standard genre name in any letter case; 255 (none) for others.
int id3v1GenreNumber(const QString &genre)
{
    const TagLib::StringList names = TagLib::ID3v1::genreList();
    int number = 0;
    for (const TagLib::String &name : names) {
        if (fromTagLib(name).compare(genre.trimmed(), Qt::CaseInsensitive) == 0)
            return number;
        ++number;
    }
    return 255;
}

// A fresh ID3v1 tag with the new values only, as if the old one had been removed.
void applyToId3v1(TagLib::ID3v1::Tag *tag, const TagFields &fields, unsigned track)
{
    tag->setArtist(latin1Fit(fields.artist));
    tag->setAlbum(latin1Fit(fields.album));
    tag->setTitle(latin1Fit(fields.title));
    tag->setComment(TagLib::String());
    tag->setTrack(track <= 255 ? track : 0);
    tag->setGenreNumber(id3v1GenreNumber(fields.genre));
    tag->setYear(leadingYear(fields.year));
}

// Frames version 2.3 has no place for; TagLib drops them when it writes 2.3.
bool hasFramesOnlyIn24(TagLib::ID3v2::Tag *tag)
{
    static const char *const only24[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN",
                                         "TDRL", "TDTG", "TMOO", "TPRO", "TSOA", "TSOT",
                                         "TSST", "TSOP", "TIPL", "TMCL", "TDOR"};
    const auto &map = tag->frameListMap();
    return std::any_of(std::begin(only24), std::end(only24),
                       [&map](const char *id) { return map.contains(id) && !map[id].isEmpty(); });
}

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

bool copyContents(QFile &from, QFile &to)
{
    QByteArray buffer;
    for (;;) {
        buffer = from.read(1 << 20);
        if (buffer.isEmpty())
            return from.error() == QFile::NoError;
        if (to.write(buffer) != buffer.size())
            return false;
    }
}

TagWriteResult failure(const QString &message)
{
    return {false, message};
}

// Puts the fields into the file's tags in memory; returns the ID3v2 version
// to write.
TagLib::ID3v2::Version applyFields(TagLib::MPEG::File &file, bool writeV1, bool writeV2,
                                   const TagFields &fields, unsigned track)
{
    auto version = TagLib::ID3v2::v3;
    if (writeV2) {
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
        // A 2.4 tag holding frames 2.3 cannot carry stays 2.4, so nothing is lost.
        if (tag->header()->majorVersion() == 4 && hasFramesOnlyIn24(tag))
            version = TagLib::ID3v2::v4;
        applyToId3v2(tag, fields, track, version);
    }
    if (writeV1)
        applyToId3v1(file.ID3v1Tag(true), fields, track);
    return version;
}

// Applies the tag to the copy at `copyPath` with TagLib.
TagWriteResult writeTagsInto(const QString &copyPath, bool writeV1, bool writeV2,
                             const TagFields &fields, unsigned track)
{
    TagLib::MPEG::File file(encodedPath(copyPath).constData(), false);
    if (!holdsMpegAudio(file))
        return failure(QStringLiteral("The file is not a readable MP3 file."));

    const auto version = applyFields(file, writeV1, writeV2, fields, track);
    const int tags = (writeV2 ? TagLib::MPEG::File::ID3v2 : 0) | (writeV1 ? TagLib::MPEG::File::ID3v1 : 0);
    if (!file.save(tags, TagLib::MPEG::File::StripNone, version,
                   TagLib::MPEG::File::DoNotDuplicate))
        return failure(QStringLiteral("The tag could not be written."));
    return {true, {}};
}

// The whole-file copy edited by TagLib, for the rare layouts the edit of head
// and tail does not describe (an ID3v2 tag behind other data).
TagWriteResult writeThroughTagLib(const QString &target, bool writeV1, bool writeV2,
                                  const TagFields &tag, unsigned track)
{
    const QString folder = QFileInfo(target).absolutePath();
    QFile original(target);
    if (!original.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("The file cannot be read."));
    QTemporaryFile copy(folder + QStringLiteral("/.") + QFileInfo(target).fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return failure(QStringLiteral("No new file can be made in the folder."));
    if (!copyContents(original, copy) || !copy.flush())
        return failure(QStringLiteral("The file could not be copied for writing."));
    original.close();

    const TagWriteResult written = writeTagsInto(copy.fileName(), writeV1, writeV2, tag, track);
    if (!written)
        return written;

    // The copy must be whole on disk before it takes the original's place.
    keepOwnerAndPermissions(copy, target);
    if (::fsync(copy.handle()) != 0)
        return failure(QStringLiteral("The new file could not be flushed to disk."));
    if (std::rename(encodedPath(copy.fileName()).constData(), encodedPath(target).constData()) != 0)
        return failure(QStringLiteral("The new file could not replace the old one."));
    copy.setAutoRemove(false);
    syncFolder(folder);
    return {true, {}};
}

// ---- the edit of head and tail -------------------------------------------

// Room left in a tag written into a new file, so that later edits fit in place.
constexpr qsizetype NewTagPadding = 2048;

void putSyncSafe(QByteArray &tag, qsizetype at, quint32 value)
{
    for (int i = 3; i >= 0; --i) {
        tag[at + i] = char(value & 0x7f);
        value >>= 7;
    }
}

// The rendered tag sized to fill `oldLength` when its frames fit there, else
// its frames followed by fresh padding. Padding is zeros, so the zeros at the
// rendered tag's end may all be taken as padding.
QByteArray fitHead(const TagLib::ByteVector &rendered, qsizetype oldLength)
{
    QByteArray head(rendered.data(), rendered.size());
    constexpr qsizetype HeaderBytes = 10;
    const bool hasFooter = head.size() > HeaderBytes && (quint8(head[5]) & 0x10);
    if (head.size() < HeaderBytes || hasFooter)
        return head;
    qsizetype used = head.size();
    while (used > HeaderBytes && head[used - 1] == 0)
        --used;
    const qsizetype length = used <= oldLength ? oldLength : used + NewTagPadding;
    head = head.left(used);
    head.resize(length, '\0');
    putSyncSafe(head, 6, quint32(length - HeaderBytes));
    return head;
}

QByteArray readAt(QFile &file, qint64 offset, qint64 length)
{
    return file.seek(offset) ? file.read(length) : QByteArray();
}

struct EditPlan
{
    TagWriteResult result;
    FileEdit edit;
    bool needsTagLib = false; // a layout only TagLib's own save handles
};

EditPlan planEdit(bool writeV1, bool writeV2, const TagFields &tag, unsigned track, const QString &path)
{
    EditPlan plan;
    const QFileInfo info(path);
    // Through a link, the file it points to is the one written.
    const QString target = info.canonicalFilePath();
    QFile file(target);
    if (target.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        plan.result = failure(QStringLiteral("The file cannot be read."));
        return plan;
    }
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(file.handle());
    if (!identity || !info.isFile()) {
        plan.result = failure(QStringLiteral("The file cannot be read."));
        return plan;
    }
    // A rename never asked the old file: its protection is honoured here.
    if (!info.isWritable()) {
        plan.result = failure(QStringLiteral("The file is read-only."));
        return plan;
    }

    TagLib::FileStream stream(encodedPath(target).constData(), true);
    TagLib::MPEG::File mpeg(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!holdsMpegAudio(mpeg)) {
        plan.result = failure(QStringLiteral("The file is not a readable MP3 file."));
        return plan;
    }
    qint64 oldHeadLength = 0;
    if (mpeg.hasID3v2Tag()) {
        if (readAt(file, 0, 3) != "ID3") {
            plan.needsTagLib = true;
            return plan;
        }
        oldHeadLength = mpeg.ID3v2Tag()->header()->completeTagSize();
    }
    const qint64 oldTailLength = mpeg.hasID3v1Tag() ? 128 : 0;

    const auto version = applyFields(mpeg, writeV1, writeV2, tag, track);
    FileEdit &edit = plan.edit;
    edit.path = target;
    edit.before = *identity;
    edit.oldHead = writeV2 ? readAt(file, 0, oldHeadLength) : QByteArray();
    edit.newHead = writeV2 ? fitHead(mpeg.ID3v2Tag()->render(version), oldHeadLength) : QByteArray();
    edit.oldTail = writeV1 ? readAt(file, identity->size - oldTailLength, oldTailLength) : QByteArray();
    if (writeV1) {
        const TagLib::ByteVector v1 = mpeg.ID3v1Tag()->render();
        edit.newTail = QByteArray(v1.data(), v1.size());
    }
    if (edit.oldHead.size() != (writeV2 ? oldHeadLength : 0) || edit.oldTail.size() != (writeV1 ? oldTailLength : 0)) {
        plan.result = failure(QStringLiteral("The file cannot be read."));
        return plan;
    }
    plan.result = {true, {}};
    return plan;
}

} // namespace

std::optional<TagFields> TagFile::read(const QString &path)
{
    if (!isReadableRegularFile(QFileInfo(path)))
        return std::nullopt;
    TagLib::MPEG::File file(encodedPath(path).constData(), false);
    if (!holdsMpegAudio(file))
        return std::nullopt;
    return preferFirst(readId3v2(file.ID3v2Tag(false)), readId3v1(file.ID3v1Tag(false)));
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

TagWriteResult TagFile::writeInto(TagWriteBatch &batch, bool writeV1, bool writeV2,
                                  const TagFields &tag, const QString &path, int token)
{
    const std::optional<unsigned> track = parseTrack(tag.track);
    if (!track)
        return failure(QStringLiteral("The track \"%1\" is not a number.").arg(tag.track));
    if (!writeV1 && !writeV2)
        return {true, {}};
    if (!isReadableRegularFile(QFileInfo(path)))
        return failure(QStringLiteral("The file cannot be read."));

    const EditPlan plan = planEdit(writeV1, writeV2, tag, *track, path);
    if (plan.needsTagLib)
        return writeThroughTagLib(QFileInfo(path).canonicalFilePath(), writeV1, writeV2, tag, *track);
    if (!plan.result)
        return plan.result;
    const QString error = batch.add(plan.edit, token);
    return {error.isEmpty(), error};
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
