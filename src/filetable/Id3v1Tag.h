#pragma once

#include "filetable/TagFields.h"

#include <QByteArray>

// The 128-byte ID3v1 tag at a file's end, through TagLib.
namespace Id3v1Tag {

constexpr int Size = 128;

bool isTag(const QByteArray &bytes);

// The fields of a tag; genre by name from the Winamp list.
TagFields read(const QByteArray &bytes);

// A tag with what fits of the fields: Latin-1 with one "?" for each other
// character, cut to the field sizes, a genre of the Winamp list (0 to 191)
// else none, a track up to 255, the year's four leading digits. The comment
// of `old` (an existing tag, or empty) is kept.
QByteArray render(const TagFields &fields, unsigned track, const QByteArray &old);

} // namespace Id3v1Tag
