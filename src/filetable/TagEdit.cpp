#include "filetable/TagEdit.h"

#include "filetable/Id3v1Tag.h"
#include "filetable/Id3v2Conversion.h"
#include "filetable/Id3v2Fields.h"
#include "filetable/Id3v2FrontCover.h"
#include "filetable/Id3v2Merge.h"

namespace {

// The old tag's frames in the version they are written in: 2.3, or 2.4 when a
// 2.4 tag holds frames 2.3 has no form for.
int versionToWrite(const Id3v2::Tag &tag)
{
    if (tag.version == 4 && !Id3v2Conversion::fitsVersion3(tag))
        return 4;
    return 3;
}

QByteArray newId3v2(const Id3v2Merge::Result &merged, const Mp3Layout &layout, const TagFields &fields,
                    unsigned track, const QByteArray &frontCover, QStringList &dropped)
{
    Id3v2Merge::Result old = merged;
    dropped = old.dropped;
    if (!old.tag)
        old.tag = Id3v2::Tag{3, {}};
    const int version = versionToWrite(*old.tag);
    QList<Id3v2::Frame> frames = old.tag->frames;
    if (old.tag->version != version) {
        Id3v2Conversion::Result converted = Id3v2Conversion::toVersion3(*old.tag);
        frames = converted.frames;
        dropped += converted.dropped;
    }
    Id3v2Fields::apply(frames, version, Id3v2Fields::read(*old.tag), fields, track);
    if (!frontCover.isEmpty())
        Id3v2FrontCover::set(frames, version, frontCover);
    // Keeping the old size lets a tag that still fits be written over the old one.
    return Id3v2::render(version, frames, layout.tagsEnd);
}

} // namespace

TagEdit TagEdit::make(const Mp3Layout &layout, bool writeV1, bool writeV2, const TagFields &fields,
                      unsigned track, const QByteArray &frontCover)
{
    TagEdit edit;
    if (writeV2 && !layout.tagsEndAtAudio()) {
        edit.error = QStringLiteral("The ID3v2 tag claims %1 bytes, but the audio does not begin there; "
                                    "the file was left as it is.")
                         .arg(layout.tagsEnd);
        return edit;
    }
    if (writeV2) {
        const Id3v2Merge::Result merged = Id3v2Merge::merged(layout.id3v2Tags);
        if (merged.hasUnreadBytes) {
            edit.error = QStringLiteral("The ID3v2 tag holds data that cannot be read as frames; "
                                        "the file was left as it is.");
            return edit;
        }
        QStringList dropped;
        edit.id3v2 = newId3v2(merged, layout, fields, track, frontCover, dropped);
        edit.keepFrom = layout.tagsEnd;
        if (!dropped.isEmpty())
            edit.notes = QStringLiteral("Frames with no ID3v2.3 form were left out: %1.").arg(dropped.join(u", "));
    }
    const bool hasId3v1 = !layout.id3v1.isEmpty();
    edit.keepUntil = layout.fileSize;
    if (writeV1 || (writeV2 && hasId3v1)) {
        edit.id3v1 = Id3v1Tag::render(fields, track, layout.id3v1);
        edit.keepUntil = layout.id3v1Start();
    }
    return edit;
}
