/*
 * Parses adjacent ID3v2 tags and folds the later ones into the first. Tags that fail to parse are
 * skipped, and all tags are converted to 2.3 when their versions differ. Each later frame is
 * appended unless the tag already holds it, and the ids lost in conversion and any unread bytes
 * are reported.
 */
#include "filetable/Id3v2Merge.h"

#include "filetable/Id3v2Conversion.h"

#include <algorithm>

namespace Id3v2Merge {
namespace {

// Frames a tag holds at most once: texts other than user texts, and the few
// others the standard allows only one of.
bool isSingle(const QByteArray &id)
{
    static const char *const singles[] = {"MCDI", "ETCO", "MLLT", "SYTC", "RVRB", "PCNT",
                                          "RBUF", "POSS", "SEEK", "ASPI", "IPLS"};
    // User text frames may repeat, so they are excluded from the text rule.
    return (id.startsWith('T') && id != "TXXX" && id != "TXX")
           || std::any_of(std::begin(singles), std::end(singles), [&id](const char *single) { return id == single; });
}

bool holdsAlready(const QList<Id3v2::Frame> &frames, const Id3v2::Frame &frame)
{
    return std::any_of(frames.cbegin(), frames.cend(), [&frame](const Id3v2::Frame &held) {
        // For a single frame a matching id is enough, so a later TIT2 "B" loses to an earlier "A".
        // Other frames count as held only with identical data.
        return held.id == frame.id && (isSingle(frame.id) || held.data == frame.data);
    });
}

void mergeInto(Id3v2::Tag &into, const Id3v2::Tag &from)
{
    // Compares against a snapshot, so two identical frames within one later tag are both appended.
    const QList<Id3v2::Frame> first = into.frames;
    for (const Id3v2::Frame &frame : from.frames) {
        if (!holdsAlready(first, frame))
            into.frames.append(frame);
    }
}

Id3v2::Tag asVersion3(const Id3v2::Tag &tag, QStringList &dropped)
{
    if (tag.version == 3)
        return tag;
    Id3v2Conversion::Result converted = Id3v2Conversion::toVersion3(tag);
    dropped += converted.dropped;
    return {3, converted.frames};
}

} // namespace

Result merged(const QList<QByteArray> &tags)
{
    QList<Id3v2::Tag> parsed;
    for (const QByteArray &bytes : tags) {
        if (std::optional<Id3v2::Tag> tag = Id3v2::parse(bytes))
            parsed.append(*tag);
    }
    Result result;
    result.hasUnreadBytes = std::any_of(parsed.cbegin(), parsed.cend(), [](const Id3v2::Tag &tag) {
        return tag.hasUnreadBytes;
    });
    if (parsed.isEmpty())
        return result;
    const bool oneVersion = std::all_of(parsed.cbegin(), parsed.cend(), [&parsed](const Id3v2::Tag &tag) {
        return tag.version == parsed.front().version;
    });
    // When versions differ the first tag is converted too, so every merged frame is 2.3.
    Id3v2::Tag tag = oneVersion ? parsed.front() : asVersion3(parsed.front(), result.dropped);
    for (qsizetype i = 1; i < parsed.size(); ++i)
        mergeInto(tag, oneVersion ? parsed.at(i) : asVersion3(parsed.at(i), result.dropped));
    result.tag = tag;
    return result;
}

} // namespace Id3v2Merge
