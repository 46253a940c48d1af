#pragma once

#include "filetable/TagFields.h"

#include <QString>

#include <optional>

class TagWriteBatch;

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
    // with UTF-16 where a text is not Latin-1; ID3v1 gets what fits.
    // The new tags are worked out in memory first. When the new ID3v2 tag fits
    // the old one's space (padding included), the tags are written in place
    // under the write journal; otherwise the new file is written beside the
    // old one in one pass, with room to spare in its tag, flushed and renamed
    // over it. Either way a crash leaves the old or the new tags whole (see
    // TagWriteBatch).
    static TagWriteResult write(bool writeV1, bool writeV2, const TagFields &tag,
                                const QString &path);

    // The same, as part of `batch`: the file is checked and its new tags
    // worked out now, and written when the batch commits (a failure then is
    // reported to the batch's LateFailure with `token`).
    static TagWriteResult writeInto(TagWriteBatch &batch, bool writeV1, bool writeV2,
                                    const TagFields &tag, const QString &path, int token = 0);

    // A track text as a number: optional spaces, digits, nothing else.
    static std::optional<unsigned> parseTrack(const QString &text);
};

inline TagWriteResult WriteTag(bool writeV1, bool writeV2, const TagFields &tag,
                               const QString &path)
{
    return TagFile::write(writeV1, writeV2, tag, path);
}
