#pragma once

// Writes small but valid MP3 files for tests: a few MPEG-1 Layer III frames,
// optionally with ID3v1 and/or ID3v2 tags set through TagLib.
//
//   Mp3Fixture::writeAudio(dir.filePath("plain.mp3"));
//   Mp3Fixture::writeTagged(dir.filePath("a.mp3"), {"Artist", "Album", "Title", "3", "Rock", "1999"});
//   Mp3Fixture::writeTagged(path, tags, Mp3Fixture::V1Only);
//
// Header-only; a test using it links vodovev_filetable (which brings TagLib).

#include "filetable/TagFields.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace Mp3Fixture {

enum TagKinds { V1Only = 1, V2Only = 2, V1AndV2 = 3 };

// One frame: MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo, no CRC, no
// padding; 417 bytes, silent.
inline QByteArray audioFrame()
{
    constexpr int frameBytes = 144 * 128000 / 44100;
    QByteArray frame(frameBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    return frame;
}

inline QByteArray audioFrames(int count = 8)
{
    return audioFrame().repeated(count);
}

// Writes audio only, no tags.
inline bool writeAudio(const QString &path, int frameCount = 8)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(audioFrames(frameCount)) == qint64(frameCount) * audioFrame().size();
}

inline TagLib::String toTagLib(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

inline void setFields(TagLib::Tag *tag, const TagFields &tags)
{
    tag->setArtist(toTagLib(tags.artist));
    tag->setAlbum(toTagLib(tags.album));
    tag->setTitle(toTagLib(tags.title));
    tag->setTrack(tags.track.toUInt());
    tag->setGenre(toTagLib(tags.genre));
    tag->setYear(tags.year.toUInt());
}

// Writes audio with the given tags. ID3v2 is written as version
// `id3v2Version` (3 or 4).
inline bool writeTagged(const QString &path, const TagFields &tags, TagKinds kinds = V1AndV2,
                        int id3v2Version = 4, int frameCount = 8)
{
    if (!writeAudio(path, frameCount))
        return false;
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid())
        return false;
    int mask = 0;
    if (kinds & V1Only) {
        setFields(file.ID3v1Tag(true), tags);
        mask |= TagLib::MPEG::File::ID3v1;
    }
    if (kinds & V2Only) {
        setFields(file.ID3v2Tag(true), tags);
        mask |= TagLib::MPEG::File::ID3v2;
    }
    return file.save(mask, TagLib::MPEG::File::StripOthers,
                     id3v2Version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                     TagLib::MPEG::File::DoNotDuplicate);
}

} // namespace Mp3Fixture
