#pragma once

#include "filetable/Id3v2Tag.h"

#include <QStringList>

// Frames of a version 2.2 or 2.4 tag turned into version 2.3 by TagLib.
namespace Id3v2Conversion {

struct Result
{
    QList<Id3v2::Frame> frames;
    QStringList dropped; // ids of frames that have no 2.3 form
};

// True when every frame of this 2.4 tag has a 2.3 form: no frame that only
// 2.4 knows, none grouped or encrypted, and each one TagLib reads and writes
// back unchanged.
bool fitsVersion3(const Id3v2::Tag &tag);

// The tag's frames as version 2.3. Text frames with several values hold them
// joined with "/", as 2.3 does.
Result toVersion3(const Id3v2::Tag &tag);

} // namespace Id3v2Conversion
