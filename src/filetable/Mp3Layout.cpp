#include "filetable/Mp3Layout.h"

#include "filetable/Id3v1Tag.h"
#include "filetable/Id3v2Tag.h"

#include <QFile>

#include <algorithm>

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

} // namespace

bool Mp3Layout::tagsEndAtAudio() const
{
    return id3v2Tags.isEmpty() || audioStart == tagsEnd || tagsEnd == id3v1Start();
}

std::optional<Mp3Layout> Mp3Layout::read(QFile &file)
{
    return read(file.size(), [&file](qint64 offset, qint64 size) {
        if (offset < 0 || size <= 0 || !file.seek(offset))
            return QByteArray();
        return file.read(size);
    });
}

std::optional<Mp3Layout> Mp3Layout::read(qint64 fileSize, const ReadAt &readAt)
{
    Mp3Layout layout;
    layout.fileSize = fileSize;
    while (layout.id3v2Tags.size() < MaxAdjacentTags) {
        const std::optional<qint64> size = Id3v2::tagSize(readAt(layout.tagsEnd, Id3v2::HeaderSize));
        if (!size)
            break;
        layout.id3v2Tags.append(readAt(layout.tagsEnd, *size));
        layout.tagsEnd += *size;
    }
    if (layout.fileSize >= layout.tagsEnd + Id3v1Tag::Size) {
        const QByteArray last = readAt(layout.fileSize - Id3v1Tag::Size, Id3v1Tag::Size);
        if (Id3v1Tag::isTag(last))
            layout.id3v1 = last;
    }

    const qint64 audioStart = findAudio(readAt, layout.tagsEnd, layout.id3v1Start());
    if (audioStart < 0)
        return std::nullopt;
    layout.audioStart = audioStart;
    return layout;
}
