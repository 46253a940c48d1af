#pragma once

#include "filetable/Id3v2Tag.h"

#include <QString>

// A picture as the front cover of an ID3v2 tag (an APIC frame of picture
// type 3), for the players that read only the embedded picture.
namespace Id3v2FrontCover {

// Replaces the front covers among `frames` (version 3 or 4) with one frame
// holding `picture`, added last; every other frame, other pictures
// included, stays as it is. A picture frame whose type cannot be read
// (encrypted, say) is kept.
void set(QList<Id3v2::Frame> &frames, int version, const QByteArray &picture);

// "image/jpeg", "image/png", ... by the picture's first bytes.
QString mimeTypeOf(const QByteArray &picture);

} // namespace Id3v2FrontCover
