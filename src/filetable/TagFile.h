#pragma once

#include "filetable/TagFields.h"

#include <QString>

#include <optional>

struct TagWriteResult
{
    bool ok = false;
    QString error; // readable reason when !ok

    explicit operator bool() const { return ok; }
};

// The one place that talks to TagLib.
//
// Reading: each field comes from the ID3v2 tag when it has a value there, else
// from the ID3v1 tag. Genre is its name; Track is decimal text and empty when
// the tag has no track; Year is the text as stored.
// A file "cannot be read" when it cannot be opened as a regular file or TagLib
// finds no MPEG audio in it; a readable file without tags gives empty fields.
//
// Writing: see write().
class TagFile
{
public:
    static std::optional<TagFields> read(const QString &path);

    // Writes the tag as ID3v1 and/or ID3v2. The track must read as a whole
    // number (0 or more, 0 meaning none) or nothing is touched. Every other
    // frame of an existing ID3v2 tag is kept; ID3v2 is written as version 2.3
    // with UTF-16 where a text is not Latin-1; ID3v1 gets what fits. The new
    // file is written beside the old one, flushed to disk and renamed over it,
    // so a crash leaves either the old or the new file whole.
    static TagWriteResult write(bool writeV1, bool writeV2, const TagFields &tag,
                                const QString &path);

    // A track text as a number: optional spaces, digits, nothing else.
    static std::optional<unsigned> parseTrack(const QString &text);
};

inline TagWriteResult WriteTag(bool writeV1, bool writeV2, const TagFields &tag,
                               const QString &path)
{
    return TagFile::write(writeV1, writeV2, tag, path);
}
