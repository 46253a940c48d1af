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

struct NewFrames
{
    int version = 3;
    QList<Id3v2::Frame> frames;
};

NewFrames newFrames(const Id3v2Merge::Result &merged, const TagFields &fields, unsigned track,
                    const QByteArray &frontCover, QStringList &dropped)
{
    Id3v2Merge::Result old = merged;
    dropped = old.dropped;
    if (!old.tag)
        old.tag = Id3v2::Tag{3, {}};
    NewFrames made{versionToWrite(*old.tag), old.tag->frames};
    if (old.tag->version != made.version) {
        Id3v2Conversion::Result converted = Id3v2Conversion::toVersion3(*old.tag);
        made.frames = converted.frames;
        dropped += converted.dropped;
    }
    Id3v2Fields::apply(made.frames, made.version, Id3v2Fields::read(*old.tag), fields, track);
    if (!frontCover.isEmpty())
        Id3v2FrontCover::set(made.frames, made.version, frontCover);
    return made;
}

// Why the old tags may not be replaced, or empty.
QString id3v2Refusal(const Mp3Layout &layout, const Id3v2Merge::Result &merged)
{
    if (!layout.tagsEndAtAudio())
        return QStringLiteral("The ID3v2 tag claims %1 bytes, but the audio does not begin there; "
                              "the file was left as it is.")
            .arg(layout.tagsEnd);
    if (merged.hasUnreadBytes || layout.tagCut)
        return QStringLiteral("The ID3v2 tag holds data that cannot be read as frames; "
                              "the file was left as it is.");
    if (layout.gapsLeftOut)
        return QStringLiteral("The ID3v2 tags claim %1 bytes, mostly empty space between them; "
                              "the file was left as it is.")
            .arg(layout.tagsEnd);
    return {};
}

// Sets the new tag's bytes and where the old bytes are kept from. Keeping
// the old size lets a tag that still fits be written over the old one. Where
// the old tag's padding was not read into memory (a tag claiming far more
// than its frames need), the new tag claims the same size and only its start
// is written: the padding stays on disk as it is, never filled with zeros.
bool setId3v2(TagEdit &edit, const Mp3Layout &layout, const NewFrames &made)
{
    if (layout.paddingLeftOut == 0) {
        edit.id3v2 = Id3v2::render(made.version, made.frames, layout.tagsEnd);
        edit.keepFrom = layout.tagsEnd;
        return true;
    }
    edit.id3v2 = Id3v2::renderStart(made.version, made.frames, layout.tagsEnd, layout.tagsEnd - layout.paddingLeftOut);
    edit.keepFrom = edit.id3v2.size();
    return !edit.id3v2.isEmpty();
}

} // namespace

TagEdit TagEdit::make(const Mp3Layout &layout, bool writeV1, bool writeV2, const TagFields &fields,
                      unsigned track, const QByteArray &frontCover)
{
    TagEdit edit;
    if (writeV2) {
        const Id3v2Merge::Result merged = Id3v2Merge::merged(layout.allId3v2Tags());
        edit.error = id3v2Refusal(layout, merged);
        if (!edit.error.isEmpty())
            return edit;
        QStringList dropped;
        if (!setId3v2(edit, layout, newFrames(merged, fields, track, frontCover, dropped))) {
            edit.error = QStringLiteral("The ID3v2 tags claim %1 bytes, more than one tag can hold; "
                                        "the file was left as it is.")
                             .arg(layout.tagsEnd);
            return edit;
        }
        if (!dropped.isEmpty())
            edit.notes = QStringLiteral("Frames with no ID3v2.3 form were left out: %1.").arg(dropped.join(u", "));
    }
    const bool hasId3v1 = !layout.id3v1.isEmpty();
    edit.keepUntil = layout.fileSize;
    if (writeV1 || (writeV2 && hasId3v1)) {
        edit.id3v1 = Id3v1Tag::render(fields, track, layout.id3v1);
        edit.keepUntil = layout.id3v1Start();
    }
    // An appended tag's frames went into the new tag at the start: it goes,
    // so that the file never carries two tags that disagree.
    if (writeV2 && layout.appendedTagSize > 0)
        edit.keepUntil = layout.appendedStart();
    return edit;
}
