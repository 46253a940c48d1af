#pragma once

// Builds ID3v2 tags byte by byte, as the ID3v2.2/2.3/2.4 standards lay them
// out, for tests that need shapes TagLib does not write: extended headers,
// grouped or compressed frames, truncated frames, two tags in a row.
// Also lists the frames of a written file straight from its bytes.

#include "common/Mp3Fixture.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zlib.h>

namespace Id3v2Bytes {

using FrameList = QList<QPair<QByteArray, QByteArray>>; // id; flags and stored bytes

inline QByteArray bigEndian(quint32 value, int count = 4)
{
    QByteArray bytes(count, '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

inline QByteArray synchsafe(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7F);
    return bytes;
}

// A Latin-1 text frame's content (encoding byte 0).
inline QByteArray latin1(const QByteArray &text)
{
    return QByteArray(1, '\0') + text;
}

inline QByteArray frame22(const QByteArray &id, const QByteArray &data)
{
    return id + bigEndian(quint32(data.size()), 3) + data;
}

inline QByteArray frame23(const QByteArray &id, const QByteArray &data, quint16 flags = 0)
{
    return id + bigEndian(quint32(data.size())) + bigEndian(flags, 2) + data;
}

inline QByteArray frame24(const QByteArray &id, const QByteArray &data, quint16 flags = 0)
{
    return id + synchsafe(quint32(data.size())) + bigEndian(flags, 2) + data;
}

// A 2.4 frame whose size is a plain 32-bit number, as early iTunes versions
// wrote them (TagLib and mutagen read such tags on purpose).
inline QByteArray frame24PlainSize(const QByteArray &id, const QByteArray &data, quint16 flags = 0)
{
    return id + bigEndian(quint32(data.size())) + bigEndian(flags, 2) + data;
}

// Header, `body` (extended header and frames) and `padding` zero bytes.
inline QByteArray tag(int version, const QByteArray &body, char flags = 0, int padding = 0)
{
    QByteArray header("ID3", 3);
    header.append(char(version)).append('\0').append(flags);
    return header + synchsafe(quint32(body.size() + padding)) + body + QByteArray(padding, '\0');
}

// A 2.4 tag to be appended after the audio, as the 2.4 standard lays it out
// (the footer in section 3.4, appended tags in section 5): the header with
// the footer flag, `body`, and the footer, the header's copy with the id "3DI".
inline QByteArray appendedTag(const QByteArray &body)
{
    const QByteArray header = tag(4, {}, 0x10).left(6) + synchsafe(quint32(body.size()));
    return header + body + "3DI" + header.mid(3);
}

// Unsynchronisation: a zero byte after every 0xFF that precedes 0xE0 or more
// or a zero byte (the 2.3 standard, section 5).
inline QByteArray unsynchronised(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        if (quint8(bytes.at(i)) == 0xFF && i + 1 < bytes.size()
            && (quint8(bytes.at(i + 1)) >= 0xE0 || bytes.at(i + 1) == 0))
            out.append('\0');
    }
    return out;
}

// zlib data of `size` zero bytes, made a megabyte at a time.
inline QByteArray deflatedZeros(qint64 size)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char chunk[1 << 16];
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        const qint64 now = std::min<qint64>(left, zeros.size());
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(now);
        const int flush = left <= zeros.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    return out;
}

inline QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
             uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

// An MP3 file: the tag bytes, eight audio frames, then `tail` (an ID3v1 tag).
inline QByteArray mp3(const QByteArray &tagBytes, const QByteArray &tail = {})
{
    return tagBytes + Mp3Fixture::audioFrames() + tail;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The frames of the 2.3 or 2.4 tag at the start of `file` (no extended header,
// no unsynchronisation), up to the padding.
inline FrameList framesOf(const QByteArray &file)
{
    FrameList frames;
    if (!file.startsWith("ID3"))
        return frames;
    const int version = file.at(3);
    auto number = [&file](qsizetype at, int bits) {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << bits) | (quint8(file.at(at + i)) & ((1 << bits) - 1));
        return value;
    };
    const qsizetype end = 10 + number(6, 7);
    for (qsizetype at = 10; at + 10 <= end && file.at(at) != '\0';) {
        const quint32 size = version == 4 ? number(at + 4, 7) : number(at + 4, 8);
        frames.append({file.mid(at, 4), file.mid(at + 8, 2 + size)});
        at += 10 + size;
    }
    return frames;
}

} // namespace Id3v2Bytes
