#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class QFile;

// Where the tags and the audio of an MP3 file lie, found by bounded reads: a
// file costs at most its tags and one megabyte past them, whatever its size.
// A tag's padding is read but not held: a tag claiming 256 MB of empty space
// costs little memory, whatever it claims.
struct Mp3Layout
{
    // How far past the tags the first audio frame is looked for.
    static constexpr qint64 AudioSearchDistance = 1024 * 1024;
    // Tags are read a piece at a time; zeros past the last piece holding
    // anything else are not held, but for one more piece (a frame may end
    // in zeros).
    static constexpr qint64 TagPiece = 1024 * 1024;
    // A run of zeros longer than this, with other bytes after it, is no
    // padding a tagger wrote: the tag is read no further.
    static constexpr qint64 MaxZeroRun = 16 * 1024 * 1024;

    QList<QByteArray> id3v2Tags; // the adjacent ID3v2 tags at the start, as held (see below)
    qint64 tagsEnd = 0;          // where the last of them claims to end (0 without)
    // Zeros at the end of the last tag that are not held: the tags' bytes as
    // held are the file's first tagsEnd - paddingLeftOut bytes.
    qint64 paddingLeftOut = 0;
    bool gapsLeftOut = false; // a tag before the last one had padding left out
    bool tagCut = false;      // a tag was read no further after a long run of zeros
    qint64 audioStart = -1;      // the first MPEG audio frame, -1 when none was found
    QByteArray appendedTag;      // a 2.4 tag with footer after the audio (before any ID3v1 tag), as held
    qint64 appendedTagSize = 0;  // the bytes it takes in the file (0 without)
    QByteArray id3v1;            // the ID3v1 tag at the end, or empty
    qint64 fileSize = 0;

    qint64 id3v1Start() const { return fileSize - id3v1.size(); }
    qint64 appendedStart() const { return id3v1Start() - appendedTagSize; }
    qint64 audioEnd() const { return appendedStart(); }

    // Every ID3v2 tag, those at the start first and then the appended one.
    QList<QByteArray> allId3v2Tags() const;

    // The ID3v2 tags end where the audio begins (or where it would end), so
    // the bytes they claim are tag bytes only.
    bool tagsEndAtAudio() const;

    // `size` bytes of the file from `offset` (fewer where the file ends).
    using ReadAt = std::function<QByteArray(qint64 offset, qint64 size)>;

    // Reads the layout of an open file; nullopt when no MPEG audio frame starts
    // within the search distance past the tags.
    static std::optional<Mp3Layout> read(QFile &file);
    // The same for a file of `fileSize` bytes read through `readAt`. With the
    // file's descriptor `fd`, holes of a sparse file are skipped unread: they
    // cost nothing, whatever a tag claims.
    static std::optional<Mp3Layout> read(qint64 fileSize, const ReadAt &readAt, int fd = -1);
};

// True when a valid MPEG audio frame header starts at `at` and the next frame
// (or the data's end when `atEnd` says the data is the file's end) follows it.
bool isMpegFrameAt(const QByteArray &data, qsizetype at, bool atEnd);
