#include "filetable/Id3v2Tag.h"

#include <zlib.h>

#include <algorithm>

namespace Id3v2 {
namespace {

// Header flags.
constexpr char Unsynchronised = char(0x80);
constexpr char ExtendedHeader = 0x40;
constexpr char FooterPresent = 0x10;

// Second frame flag byte, version 2.3.
constexpr char V3Compressed = char(0x80);
constexpr char V3Encrypted = 0x40;
constexpr char V3Grouped = 0x20;

// Second frame flag byte, version 2.4.
constexpr char V4Grouped = 0x40;
constexpr char V4Compressed = 0x08;
constexpr char V4Encrypted = 0x04;
constexpr char V4Unsynchronised = 0x02;
constexpr char V4DataLength = 0x01;

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

quint32 synchsafe(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (quint8(bytes.at(at + i)) & 0x7F);
    return value;
}

QByteArray synchsafeBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7F);
    return bytes;
}

QByteArray bigEndianBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

// Undoes unsynchronisation: every 0xFF 0x00 becomes 0xFF.
QByteArray resynchronised(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        if (quint8(bytes.at(i)) == 0xFF && i + 1 < bytes.size() && bytes.at(i + 1) == 0)
            ++i;
    }
    return out;
}

std::optional<QByteArray> inflated(const QByteArray &compressed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    // Inflated straight into the result, which grows until the limit.
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype done = qsizetype(stream.total_out);
        if (done == MaxContentSize + 1)
            break;
        out.resize(std::min<qsizetype>(std::max<qsizetype>(2 * done, 64 * 1024), MaxContentSize + 1));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    if (status != Z_STREAM_END || out.size() > MaxContentSize)
        return std::nullopt;
    return out;
}

int frameHeaderSize(int version)
{
    return version == 2 ? 6 : 10;
}

// How a tag's frame sizes are stored. Version 2.4 makes them synchsafe, but
// some old encoders (early iTunes) wrote plain 32-bit numbers there, as 2.3 does.
enum class SizeKind { Standard, Plain };

qint64 frameSize(const QByteArray &body, qsizetype at, int version, SizeKind kind)
{
    if (version == 2)
        return bigEndian(body, at + 3, 3);
    return version == 3 || kind == SizeKind::Plain ? bigEndian(body, at + 4, 4) : synchsafe(body, at + 4);
}

struct Frames
{
    QList<Frame> frames;
    bool unread = false; // bytes other than padding follow the frames
};

// The frames of a tag body (after header and extended header).
Frames framesOf(const QByteArray &body, int version, SizeKind kind, bool unsynchronisedFrames)
{
    Frames read;
    const int headerSize = frameHeaderSize(version);
    const int idSize = version == 2 ? 3 : 4;
    qsizetype at = 0;
    while (at + headerSize <= body.size() && body.at(at) != '\0') {
        const qint64 size = frameSize(body, at, version, kind);
        if (size > body.size() - at - headerSize)
            break;
        Frame frame{body.mid(at, idSize), version == 2 ? QByteArray() : body.mid(at + 8, 2),
                    body.mid(at + headerSize, size)};
        if (unsynchronisedFrames)
            frame.flags[1] = char(frame.flags.at(1) | V4Unsynchronised);
        read.frames.append(frame);
        at += headerSize + size;
    }
    read.unread = std::any_of(body.cbegin() + at, body.cend(), [](char c) { return c != '\0'; });
    return read;
}

// The extended header's length, nullopt when the body cannot hold it.
std::optional<qsizetype> extendedHeaderSize(const QByteArray &body, int version)
{
    if (body.size() < 4)
        return std::nullopt;
    // 2.3 counts the bytes after the size field; 2.4 counts the size field too.
    const qint64 size = version == 3 ? qint64(bigEndian(body, 0, 4)) + 4 : synchsafe(body, 0);
    if (size > body.size())
        return std::nullopt;
    return qsizetype(size);
}

// The frames of a tag body read the first way that accounts for all its
// bytes: some taggers set the extended-header flag without writing one (the
// frames then start at once, as mutagen and kid3 read them), and some wrote
// 2.4 frame sizes as plain numbers (read as TagLib and mutagen do: synchsafe
// first, plain when only that lands on frame boundaries). When no way does,
// the way that reads the most frames is taken, with the unread bytes noted.
Frames framesOfBody(const QByteArray &body, int version, bool extendedHeaderFlag, bool unsynchronisedFrames)
{
    QList<std::optional<qsizetype>> starts{qsizetype(0)};
    if (extendedHeaderFlag)
        starts = {extendedHeaderSize(body, version), qsizetype(0)};
    QList<SizeKind> kinds{SizeKind::Standard};
    if (version == 4)
        kinds.append(SizeKind::Plain);

    std::optional<Frames> best;
    for (const SizeKind kind : kinds) {
        for (const std::optional<qsizetype> &start : starts) {
            Frames read = start ? framesOf(body.mid(*start), version, kind, unsynchronisedFrames) : Frames{{}, true};
            if (!read.unread)
                return read;
            if (!best || read.frames.size() > best->frames.size())
                best = read;
        }
    }
    return *best;
}

} // namespace

std::optional<qint64> tagSize(const QByteArray &header)
{
    if (header.size() < HeaderSize || !header.startsWith("ID3"))
        return std::nullopt;
    const int version = header.at(3);
    if (version < 2 || version > 4 || quint8(header.at(4)) == 0xFF)
        return std::nullopt;
    for (int i = 6; i < 10; ++i) {
        if (quint8(header.at(i)) & 0x80)
            return std::nullopt;
    }
    const bool footer = version == 4 && (header.at(5) & FooterPresent);
    return HeaderSize + qint64(synchsafe(header, 6)) + (footer ? HeaderSize : 0);
}

std::optional<qint64> appendedTagSize(const QByteArray &footer)
{
    if (!footer.startsWith("3DI"))
        return std::nullopt;
    QByteArray header = footer;
    header.replace(0, 3, "ID3");
    const std::optional<qint64> size = tagSize(header);
    if (!size || header.at(3) != 4 || !(header.at(5) & FooterPresent))
        return std::nullopt;
    return size;
}

std::optional<Tag> parse(const QByteArray &bytes)
{
    const std::optional<qint64> size = tagSize(bytes);
    if (!size)
        return std::nullopt;
    Tag tag;
    tag.version = bytes.at(3);
    const char flags = bytes.at(5);
    QByteArray body = bytes.mid(HeaderSize, synchsafe(bytes, 6));
    if (tag.version < 4 && (flags & Unsynchronised))
        body = resynchronised(body);
    if (tag.version == 2 && (flags & ExtendedHeader)) {
        // 2.2 used this bit for a compression no one defined: nothing can be
        // read, and nothing may be written over it.
        tag.hasUnreadBytes = std::any_of(body.cbegin(), body.cend(), [](char c) { return c != '\0'; });
        return tag;
    }
    const Frames read = framesOfBody(body, tag.version, flags & ExtendedHeader,
                                     tag.version == 4 && (flags & Unsynchronised));
    tag.frames = read.frames;
    tag.hasUnreadBytes = read.unread;
    return tag;
}

bool isGroupedOrEncrypted(const Frame &frame, int version)
{
    if (version == 2)
        return false;
    const char format = frame.flags.at(1);
    return version == 3 ? (format & (V3Grouped | V3Encrypted)) : (format & (V4Grouped | V4Encrypted));
}

std::optional<QByteArray> content(const Frame &frame, int version)
{
    if (version == 2)
        return frame.data;
    const char format = frame.flags.at(1);
    QByteArray data = frame.data;
    bool compressed = false;
    if (version == 3) {
        compressed = format & V3Compressed;
        const int extra = (compressed ? 4 : 0) + ((format & V3Encrypted) ? 1 : 0) + ((format & V3Grouped) ? 1 : 0);
        if (format & V3Encrypted || data.size() < extra)
            return std::nullopt;
        if (compressed && bigEndian(data, 0, 4) > quint32(MaxContentSize))
            return std::nullopt; // says itself that it inflates too far
        data = data.mid(extra);
    } else {
        if (format & V4Unsynchronised)
            data = resynchronised(data);
        compressed = format & V4Compressed;
        const int extra = ((format & V4Grouped) ? 1 : 0) + ((format & V4Encrypted) ? 1 : 0)
                          + ((format & V4DataLength) ? 4 : 0);
        if (format & V4Encrypted || data.size() < extra)
            return std::nullopt;
        if (compressed && (format & V4DataLength) && synchsafe(data, extra - 4) > quint32(MaxContentSize))
            return std::nullopt; // says itself that it inflates too far
        data = data.mid(extra);
    }
    if (compressed)
        return inflated(data);
    return data;
}

Frame plainFrame(const QByteArray &id, const QByteArray &content, int version)
{
    return {id, version == 2 ? QByteArray() : QByteArray(2, '\0'), content};
}

namespace {

QByteArray framesBytes(int version, const QList<Frame> &frames)
{
    QByteArray body;
    for (const Frame &frame : frames) {
        body += frame.id;
        body += version == 3 ? bigEndianBytes(quint32(frame.data.size())) : synchsafeBytes(quint32(frame.data.size()));
        body += frame.flags;
        body += frame.data;
    }
    return body;
}

QByteArray header(int version, qint64 bodySize)
{
    QByteArray header("ID3", 3);
    header.append(char(version));
    header.append(2, '\0'); // revision, flags
    return header + synchsafeBytes(quint32(bodySize));
}

} // namespace

QByteArray render(int version, const QList<Frame> &frames, qint64 minimumSize)
{
    QByteArray body = framesBytes(version, frames);
    const qint64 room = minimumSize - HeaderSize - body.size();
    body.append(room >= 0 ? room : 1024, '\0');
    return header(version, body.size()) + body;
}

QByteArray renderStart(int version, const QList<Frame> &frames, qint64 size, qint64 length)
{
    const QByteArray body = framesBytes(version, frames);
    if (HeaderSize + body.size() > size || size - HeaderSize > MaxBodySize)
        return {};
    QByteArray start = header(version, size - HeaderSize) + body;
    start.append(std::max<qint64>(0, std::min(length, size) - start.size()), '\0');
    return start;
}

} // namespace Id3v2
