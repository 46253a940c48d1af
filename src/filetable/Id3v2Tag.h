#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// An ID3v2 tag as frames of stored bytes, read and written by us so that
// frames no library understands (grouped, compressed, truncated, with odd ids)
// are kept byte for byte. Versions 2.2, 2.3 and 2.4 are read; 2.3 and 2.4 are
// written.
namespace Id3v2 {

constexpr int HeaderSize = 10;
// The largest body a header's 28-bit size can claim.
constexpr qint64 MaxBodySize = 0x0FFFFFFF;

// Inflated frame contents above this size are not inflated: a small file must
// not cost gigabytes to read.
constexpr qsizetype MaxContentSize = 16 * 1024 * 1024;

struct Frame
{
    QByteArray id;    // 3 characters in version 2.2, else 4
    QByteArray flags; // the two flag bytes as stored (none in 2.2)
    QByteArray data;  // the bytes after the frame header, as stored

    friend bool operator==(const Frame &, const Frame &) = default;
};

struct Tag
{
    int version = 0; // 2, 3 or 4
    QList<Frame> frames;
    // Bytes after the last frame that are neither padding nor a frame (a frame
    // claiming more bytes than the tag holds, say): writing the tag anew would
    // lose them.
    bool hasUnreadBytes = false;
};

// The bytes a tag takes in the file (header, body and footer) when `header`
// starts with an ID3v2 header, else nullopt.
std::optional<qint64> tagSize(const QByteArray &header);

// The bytes a tag appended at a file's end takes (header, body and footer)
// when `footer` is the footer of a version 2.4 tag, else nullopt.
std::optional<qint64> appendedTagSize(const QByteArray &footer);

// Reads one whole tag. Unsynchronisation of a 2.3 tag and any extended header
// are undone; frames keep their stored bytes (a 2.4 tag's unsynchronisation
// moves into each frame's own flag). An extended-header flag with frames
// right after the header, and 2.4 frame sizes stored as plain numbers, are
// read as the bytes show them. Parsing stops at padding or at a frame
// claiming more bytes than the tag holds.
std::optional<Tag> parse(const QByteArray &bytes);

// A frame's content: its stored bytes with grouping byte, data length
// indicator, unsynchronisation and compression undone. nullopt when it is
// encrypted, broken, or would inflate past MaxContentSize.
std::optional<QByteArray> content(const Frame &frame, int version);

// True when the frame's bytes carry a group id or are encrypted: such a frame
// can only be kept as it is, in its own version.
bool isGroupedOrEncrypted(const Frame &frame, int version);

// A frame with plain content and no flags.
Frame plainFrame(const QByteArray &id, const QByteArray &content, int version);

// The tag's bytes for version 3 or 4, padded with zeros to `minimumSize`
// bytes in all when the frames leave room, else to 1024 bytes of padding.
QByteArray render(int version, const QList<Frame> &frames, qint64 minimumSize = 0);

// The first `length` bytes (at least the header and frames) of a tag of
// `size` bytes in all: the rest is padding, left unbuilt. Empty when the
// frames do not fit in `size` or a header cannot claim it.
QByteArray renderStart(int version, const QList<Frame> &frames, qint64 size, qint64 length);

} // namespace Id3v2
