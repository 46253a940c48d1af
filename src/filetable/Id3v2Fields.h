#pragma once

#include "filetable/Id3v2Tag.h"
#include "filetable/TagFields.h"

// The six fields in an ID3v2 tag's frames.
namespace Id3v2Fields {

// The fields as the tag holds them: several values joined with "; ", the
// track's number without its total, the genre by name, the year as its
// frame's text (the year part of a recording time). A frame whose content
// cannot be read gives an empty field.
TagFields read(const Id3v2::Tag &tag);

// Writes into `frames` (version 3 or 4) each field that differs from `old`
// (what read() gave for them), as one value; frames of unchanged fields stay
// as they are. A changed track number keeps the old total ("5/12"). A frame
// that is replaced keeps its place.
void apply(QList<Id3v2::Frame> &frames, int version, const TagFields &old, const TagFields &fields,
           unsigned track);

} // namespace Id3v2Fields
