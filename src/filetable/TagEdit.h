#pragma once

#include "filetable/Mp3Layout.h"
#include "filetable/TagFields.h"

#include <QString>

// What a tag write puts into a file, apart from how the bytes reach the disk.
// The new file is: `id3v2`, then the old file's bytes from `keepFrom` up to
// `keepUntil`, then `id3v1`.
struct TagEdit
{
    QByteArray id3v2;      // the new ID3v2 tag; empty when the old one stays
    qint64 keepFrom = 0;   // where the old ID3v2 tags end when they are replaced (or, when their
                           // padding stays on disk, where the new tag's written start ends)
    qint64 keepUntil = 0;  // where the old ID3v1 tag (or an appended ID3v2 tag) begins when it is
                           // replaced, else the file's size
    QByteArray id3v1;      // the new ID3v1 tag, or empty; all that follows the kept bytes
    QString notes;         // frames that could not be carried over, or empty
    QString error;         // why nothing may be written, or empty

    // Builds the edit for a file of this layout. ID3v2 frames of unchanged
    // fields stay as they are; an ID3v1 tag already in the file is rewritten
    // with the new values whenever ID3v2 is, so that the two agree, and a tag
    // appended after the audio is merged into the new one and removed. A
    // `frontCover` picture replaces the tag's front covers (see
    // Id3v2FrontCover); it needs `writeV2`.
    static TagEdit make(const Mp3Layout &layout, bool writeV1, bool writeV2, const TagFields &fields,
                        unsigned track, const QByteArray &frontCover = {});
};
