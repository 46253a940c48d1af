#pragma once

#include "filetable/TagFields.h"

#include <QString>

#include <optional>

class TagWriteBatch;

struct TagWriteResult
{
    bool ok = false;
    // Readable reason when !ok. After a write that had to leave frames out
    // (frames of a version 2.2 tag with no 2.3 form), a note naming them.
    QString error;

    explicit operator bool() const { return ok; }
};

// The one place that talks to TagLib.
//
// Reading: each field comes from the ID3v2 tag when it has a value there, else
// from the ID3v1 tag (see Id3v2Fields::read for how frames become fields).
// A file "cannot be read" when it cannot be opened as a regular file or no
// MPEG audio frame starts within a megabyte past its tags; a readable file
// without tags gives empty fields. Reading costs at most the tags and that
// megabyte (a tag's padding is not kept, the holes of a sparse file are not
// read), and no frame is inflated past 16 MB.
//
// Writing: see write().
class TagFile
{
public:
    static std::optional<TagFields> read(const QString &path);

    // Writes the tag as ID3v1 and/or ID3v2. The track must read as a whole
    // number (0 or more) or be empty, or nothing is touched; 0 and the empty
    // text mean no track number (no TRCK frame, ID3v1 track 0). What goes into
    // the tags is TagEdit's work (frames of unchanged fields and all other
    // frames kept, an existing ID3v1 tag kept in step); a file whose ID3v2 tag
    // does not end where its audio begins is not written.
    // When the new ID3v2 tag fits the old one's space (padding included), the
    // tags are written in place under the write journal; otherwise the new
    // file is written beside the old one in one pass (with padding in its
    // tag, so that the next write fits), flushed and renamed over it. Either
    // way a crash leaves the old or the new tags whole (see TagWriteBatch).
    static TagWriteResult write(bool writeV1, bool writeV2, const TagFields &tag,
                                const QString &path);

    // The same, as part of `batch`: the file is checked and its new tags
    // worked out now, and written when the batch commits (a failure then is
    // reported to the batch's LateFailure with `token`). A `frontCover`
    // picture goes into the ID3v2 tag as its front cover in the same write,
    // replacing earlier front covers.
    static TagWriteResult writeInto(TagWriteBatch &batch, bool writeV1, bool writeV2,
                                    const TagFields &tag, const QString &path, int token = 0,
                                    const QByteArray &frontCover = {});

    // A track text as a number: optional spaces, digits, nothing else. An
    // empty (or blank) text is 0, no track number.
    static std::optional<unsigned> parseTrack(const QString &text);
};

inline TagWriteResult WriteTag(bool writeV1, bool writeV2, const TagFields &tag,
                               const QString &path)
{
    return TagFile::write(writeV1, writeV2, tag, path);
}
