#pragma once

#include "filetable/Id3v2Tag.h"

#include <QStringList>

// Some old taggers put a second ID3v2 tag right after the first, and some
// append a 2.4 tag after the audio. The frames of the later tags are taken
// into the first: where both hold the same frame, the first tag's one counts.
namespace Id3v2Merge {

struct Result
{
    std::optional<Id3v2::Tag> tag; // none when no tag could be read
    QStringList dropped;           // ids of frames lost in a version change
    bool hasUnreadBytes = false;   // a tag holds bytes that are not frames
};

// `tags` are whole adjacent tags in file order. Tags of one version merge as
// they are; tags of different versions merge as version 2.3.
Result merged(const QList<QByteArray> &tags);

} // namespace Id3v2Merge
