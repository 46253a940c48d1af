#include "filetable/Mp3Layout.h"

#include "filetable/Id3v1Tag.h"
#include "filetable/Id3v2Tag.h"
#include "filetable/write/WholeWrites.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint64 MaxAdjacentTags = 8;

quint32 headerWord(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data.at(at))) << 24 | quint32(quint8(data.at(at + 1))) << 16
           | quint32(quint8(data.at(at + 2))) << 8 | quint8(data.at(at + 3));
}

// Frame length in bytes of an MPEG audio frame header, 0 when it is not one.
int frameLength(quint32 header)
{
    if ((header & 0xFFE00000) != 0xFFE00000)
        return 0;
    const int version = (header >> 19) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (header >> 17) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = (header >> 12) & 15;
    const int rateIndex = (header >> 10) & 3;
    const int padding = (header >> 9) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;

    static const int bitrates[2][3][15] = {
        {// MPEG-1: layer I, II, III
         {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {// MPEG-2 and 2.5
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};

    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer; // 0: I, 1: II, 2: III
    const int bitrate = bitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layerIndex == 0)
        return (12 * bitrate / rate + padding) * 4;
    const int perFrame = layerIndex == 2 && !mpeg1 ? 72 : 144;
    return perFrame * bitrate / rate + padding;
}

// Same version, layer and sample rate: the second header belongs to the same stream.
bool sameStream(quint32 first, quint32 second)
{
    constexpr quint32 mask = 0xFFFE0C00;
    return (first & mask) == (second & mask);
}


} // namespace

bool isMpegFrameAt(const QByteArray &data, qsizetype at, bool atEnd)
{
    if (at < 0 || at + 4 > data.size())
        return false;
    const quint32 header = headerWord(data, at);
    const int length = frameLength(header);
    if (length <= 4)
        return false;
    const qsizetype next = at + length;
    if (next + 4 <= data.size())
        return sameStream(header, headerWord(data, next));
    return atEnd && next == data.size();
}

namespace {

// The first MPEG audio frame in [from, from + AudioSearchDistance), read a
// piece at a time. Most files have it at `from`, so the first piece is small:
// on a network share or a cold disk the bytes read are the cost of adding.
qint64 findAudio(const Mp3Layout::ReadAt &readAt, qint64 from, qint64 audioEnd)
{
    constexpr qint64 firstPiece = 1024;
    constexpr qint64 laterPiece = 16 * 1024;
    constexpr qint64 longestFrame = 2881; // MPEG-2 layer II, 160 kbit/s, 8 kHz, padded
    const qint64 limit = from + Mp3Layout::AudioSearchDistance;
    qint64 piece = firstPiece;
    for (qint64 start = from; start < limit && start < audioEnd; start += piece, piece = laterPiece) {
        // Each piece reaches one frame further, so a frame's follower can be checked.
        const QByteArray window = readAt(start, std::min(piece + longestFrame + 4, audioEnd - start));
        const bool reachesEnd = start + window.size() == audioEnd;
        const qsizetype searchEnd = qsizetype(std::min({qint64(window.size()), piece, limit - start}));
        for (qsizetype at = window.indexOf('\xFF'); at >= 0 && at < searchEnd; at = window.indexOf('\xFF', at + 1)) {
            if (isMpegFrameAt(window, at, reachesEnd))
                return start + at;
        }
        if (window.isEmpty())
            break;
    }
    return -1;
}

struct HeldTag
{
    QByteArray bytes;
    qint64 zerosLeftOut = 0;
    bool cut = false;
};

bool allZero(const QByteArray &bytes)
{
    // Each byte equal to the one before, and the first a zero.
    return bytes.isEmpty()
           || (bytes.at(0) == '\0' && std::memcmp(bytes.constData(), bytes.constData() + 1, bytes.size() - 1) == 0);
}

// Where the bytes the file holds go on at or after `offset`: the end of a
// hole of a sparse file (read as zeros, not stored), `offset` itself where
// there is none or the file system cannot tell.
qint64 dataAfterHole(int fd, qint64 offset, qint64 fileSize)
{
    if (fd < 0)
        return offset;
    const off_t data = ::lseek(fd, offset, SEEK_DATA);
    if (data >= 0)
        return data;
    return errno == ENXIO ? std::max(offset, fileSize) : offset; // a hole up to the end
}

// The `size` bytes a tag claims at `at`, read a piece at a time, with its
// trailing zeros (padding) left out but for one piece.
HeldTag readTag(const Mp3Layout::ReadAt &readAt, int fd, qint64 fileSize, qint64 at, qint64 size)
{
    HeldTag held;
    qint64 zeros = 0; // a run of zeros not held yet
    for (qint64 done = 0; done < size;) {
        const qint64 hole = std::min(dataAfterHole(fd, at + done, fileSize), at + size) - (at + done);
        if (hole > 0) {
            zeros += hole;
            done += hole;
            continue;
        }
        const QByteArray piece = readAt(at + done, std::min(Mp3Layout::TagPiece, size - done));
        if (piece.isEmpty())
            break; // the file ends
        done += piece.size();
        if (allZero(piece)) {
            zeros += piece.size();
            continue;
        }
        if (zeros > Mp3Layout::MaxZeroRun) {
            held.cut = true;
            return held;
        }
        held.bytes.append(QByteArray(zeros, '\0')).append(piece);
        zeros = 0;
    }
    const qint64 kept = std::min(zeros, Mp3Layout::TagPiece);
    held.bytes.append(QByteArray(kept, '\0'));
    held.zerosLeftOut = zeros - kept;
    return held;
}

// The size of a 2.4 tag appended after the audio, found by its footer just
// before `end` and checked against its header; 0 when there is none.
qint64 sizeOfAppendedTag(const Mp3Layout::ReadAt &readAt, qint64 tagsEnd, qint64 end)
{
    if (end - tagsEnd < 2 * Id3v2::HeaderSize)
        return 0;
    const std::optional<qint64> size = Id3v2::appendedTagSize(readAt(end - Id3v2::HeaderSize, Id3v2::HeaderSize));
    if (!size || *size > end - tagsEnd || Id3v2::tagSize(readAt(end - *size, Id3v2::HeaderSize)) != size)
        return 0;
    return *size;
}

} // namespace

bool Mp3Layout::tagsEndAtAudio() const
{
    return id3v2Tags.isEmpty() || audioStart == tagsEnd || tagsEnd == audioEnd();
}

QList<QByteArray> Mp3Layout::allId3v2Tags() const
{
    return appendedTagSize == 0 ? id3v2Tags : id3v2Tags + QList<QByteArray>{appendedTag};
}

std::optional<Mp3Layout> Mp3Layout::read(QFile &file)
{
    const int fd = file.handle();
    return read(file.size(), [fd](qint64 offset, qint64 size) { return WholeWrites::readAt(fd, offset, size); }, fd);
}

std::optional<Mp3Layout> Mp3Layout::read(qint64 fileSize, const ReadAt &readAt, int fd)
{
    Mp3Layout layout;
    layout.fileSize = fileSize;
    while (layout.id3v2Tags.size() < MaxAdjacentTags) {
        const std::optional<qint64> size = Id3v2::tagSize(readAt(layout.tagsEnd, Id3v2::HeaderSize));
        if (!size)
            break;
        const HeldTag held = readTag(readAt, fd, fileSize, layout.tagsEnd, *size);
        layout.gapsLeftOut = layout.gapsLeftOut || layout.paddingLeftOut > 0;
        layout.tagCut = layout.tagCut || held.cut;
        layout.paddingLeftOut = held.zerosLeftOut;
        layout.id3v2Tags.append(held.bytes);
        layout.tagsEnd += *size;
    }
    if (layout.fileSize >= layout.tagsEnd + Id3v1Tag::Size) {
        const QByteArray last = readAt(layout.fileSize - Id3v1Tag::Size, Id3v1Tag::Size);
        if (Id3v1Tag::isTag(last))
            layout.id3v1 = last;
    }
    layout.appendedTagSize = sizeOfAppendedTag(readAt, layout.tagsEnd, layout.id3v1Start());
    if (layout.appendedTagSize > 0) {
        const HeldTag held = readTag(readAt, fd, fileSize, layout.appendedStart(), layout.appendedTagSize);
        layout.appendedTag = held.bytes;
        layout.tagCut = layout.tagCut || held.cut;
    }

    const qint64 audioStart = findAudio(readAt, layout.tagsEnd, layout.audioEnd());
    if (audioStart < 0)
        return std::nullopt;
    layout.audioStart = audioStart;
    return layout;
}
