/*
 * Converts ID3v2 frames to version 2.3 by letting TagLib round-trip them. Each frame is first
 * rebuilt as plain bytes in its own version, with its flags removed. Those bytes are parsed by a
 * TagLib tag of that version, rendered again in a target version, and reparsed into Id3v2 frames.
 * fitsVersion3 renders a 2.4 tag back to 2.4 and checks that each frame survives, while toVersion3
 * renders to 2.3 and records the ids of frames that come out empty.
 */
#include "filetable/Id3v2Conversion.h"

#include "filetable/Id3v2Text.h"

#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>

#include <algorithm>

namespace Id3v2Conversion {
namespace {

// A TagLib tag parsed from frames in memory.
class TagLibTag : public TagLib::ID3v2::Tag
{
public:
    TagLibTag(int version, const QByteArray &frames)
    {
        // The major version is set before parsing, so TagLib reads the frame headers in that
        // version's layout.
        header()->setMajorVersion(unsigned(version));
        parse(TagLib::ByteVector(frames.constData(), unsigned(frames.size())));
    }

    QList<Id3v2::Frame> framesAs(TagLib::ID3v2::Version version) const
    {
        const TagLib::ByteVector bytes = render(version);
        // Id3v2::parse failing on the rendered tag yields no frames, which the callers treat as
        // "no form in this version".
        const std::optional<Id3v2::Tag> tag = Id3v2::parse(QByteArray(bytes.data(), bytes.size()));
        return tag ? tag->frames : QList<Id3v2::Frame>();
    }
};

// The frame with its content plain (no flags), in a tag body of `version`.
std::optional<QByteArray> plainFrameBytes(const Id3v2::Frame &frame, int version)
{
    if (Id3v2::isGroupedOrEncrypted(frame, version))
        return std::nullopt;
    const std::optional<QByteArray> content = Id3v2::content(frame, version);
    if (!content)
        return std::nullopt;
    // A 2.2 frame header is built by hand: a three-byte id, then a big-endian three-byte size,
    // with no flags. For example, 300 bytes of content give the size bytes 0x00 0x01 0x2C.
    if (version == 2) {
        QByteArray bytes = frame.id;
        const auto size = quint32(content->size());
        bytes.append(char(size >> 16)).append(char(size >> 8)).append(char(size));
        return bytes + *content;
    }
    const QByteArray rendered = Id3v2::render(version, {Id3v2::plainFrame(frame.id, *content, version)});
    // Rendering a one-frame tag and skipping the tag header leaves the frame header plus content;
    // the length counts a frame header as long as the tag header.
    return rendered.mid(Id3v2::HeaderSize, Id3v2::HeaderSize + content->size());
}

bool isOnlyInVersion4(const QByteArray &id)
{
    static const char *const only24[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN",
                                         "TDRL", "TDTG", "TMOO", "TPRO", "TSOA", "TSOT",
                                         "TSST", "TSOP", "TIPL", "TMCL", "TDOR"};
    return std::any_of(std::begin(only24), std::end(only24), [&id](const char *only) { return id == only; });
}

// Frames whose texts end in a terminator some taggers add and TagLib leaves off.
bool endsInText(const QByteArray &id)
{
    return id.startsWith('T') || id == "COMM" || id == "USLT" || id == "WXXX";
}

QByteArray withoutEndTerminator(const QByteArray &content)
{
    if (content.isEmpty())
        return content;
    // Encodings 1 and 2 are UTF-16 forms and end in two zero bytes, while encodings 0 and 3 end in
    // one. So content starting with byte 1 loses a trailing "\0\0".
    const QByteArray terminator(content.at(0) == 1 || content.at(0) == 2 ? 2 : 1, '\0');
    return content.endsWith(terminator) ? content.chopped(terminator.size()) : content;
}

// TagLib gives back the content of a frame it understands, but for a final
// terminator of a text.
bool sameContent(const QByteArray &id, const QByteArray &original, const QByteArray &again)
{
    if (original == again)
        return true;
    return endsInText(id) && withoutEndTerminator(original) == withoutEndTerminator(again);
}

bool isMultiValueText(const QByteArray &id)
{
    return id.startsWith('T') && id != "TXXX";
}

// Frames whose content is laid out alike in 2.2 and 2.3: texts, comments,
// lyrics, user texts and links. Their stored bytes are kept under the new id.
bool sameContentIn22And23(const QByteArray &id)
{
    return id.startsWith('T') || id.startsWith('W') || id == "COMM" || id == "USLT";
}

QList<Id3v2::Frame> converted(const Id3v2::Frame &frame, int version)
{
    const std::optional<QByteArray> bytes = plainFrameBytes(frame, version);
    if (!bytes)
        return {};
    QList<Id3v2::Frame> frames = TagLibTag(version, *bytes).framesAs(TagLib::ID3v2::v3);
    // The stored 2.2 bytes replace TagLib's re-encoding only when the frame converted into exactly
    // one frame of a kind laid out alike in both versions.
    if (version == 2 && frames.size() == 1 && sameContentIn22And23(frames.front().id))
        frames.front().data = frame.data;
    for (Id3v2::Frame &each : frames) {
        // TXXX is left alone because its first value is the description, not one of several
        // values.
        if (isMultiValueText(each.id))
            each.data = Id3v2Text::joinedWithSlash(each.data);
    }
    return frames;
}

} // namespace

bool fitsVersion3(const Id3v2::Tag &tag)
{
    // A tag with no frames fits.
    return std::all_of(tag.frames.cbegin(), tag.frames.cend(), [&tag](const Id3v2::Frame &frame) {
        if (isOnlyInVersion4(frame.id))
            return false;
        const std::optional<QByteArray> bytes = plainFrameBytes(frame, tag.version);
        if (!bytes)
            return false;
        const QList<Id3v2::Frame> again = TagLibTag(tag.version, *bytes).framesAs(TagLib::ID3v2::v4);
        // The frame must come back as one frame with the same id and the same content. The content
        // exists here, because plainFrameBytes has just obtained it.
        return again.size() == 1 && again.front().id == frame.id
               && sameContent(frame.id, *Id3v2::content(frame, tag.version), again.front().data);
    });
}

Result toVersion3(const Id3v2::Tag &tag)
{
    Result result;
    for (const Id3v2::Frame &frame : tag.frames) {
        const QList<Id3v2::Frame> frames = converted(frame, tag.version);
        // A frame that gives nothing is named in dropped, while the converted frames keep the
        // tag's order.
        if (frames.isEmpty())
            result.dropped.append(QString::fromLatin1(frame.id));
        result.frames += frames;
    }
    return result;
}

} // namespace Id3v2Conversion
