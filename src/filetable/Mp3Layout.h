#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class QFile;

// Where the tags and the audio of an MP3 file lie, found by bounded reads: a
// file costs at most its tags and one megabyte past them, whatever its size.
struct Mp3Layout
{
    // How far past the tags the first audio frame is looked for.
    static constexpr qint64 AudioSearchDistance = 1024 * 1024;

    QList<QByteArray> id3v2Tags; // the adjacent ID3v2 tags at the start, whole
    qint64 tagsEnd = 0;          // where the last of them claims to end (0 without)
    qint64 audioStart = -1;      // the first MPEG audio frame, -1 when none was found
    QByteArray id3v1;            // the ID3v1 tag at the end, or empty
    qint64 fileSize = 0;

    qint64 id3v1Start() const { return fileSize - id3v1.size(); }

    // The ID3v2 tags end where the audio begins (or at the file's end), so the
    // bytes they claim are tag bytes only.
    bool tagsEndAtAudio() const;

    // `size` bytes of the file from `offset` (fewer where the file ends).
    using ReadAt = std::function<QByteArray(qint64 offset, qint64 size)>;

    // Reads the layout of an open file; nullopt when no MPEG audio frame starts
    // within the search distance past the tags.
    static std::optional<Mp3Layout> read(QFile &file);
    // The same for a file of `fileSize` bytes read through `readAt`.
    static std::optional<Mp3Layout> read(qint64 fileSize, const ReadAt &readAt);
};

// True when a valid MPEG audio frame header starts at `at` and the next frame
// (or the data's end when `atEnd` says the data is the file's end) follows it.
bool isMpegFrameAt(const QByteArray &data, qsizetype at, bool atEnd);
