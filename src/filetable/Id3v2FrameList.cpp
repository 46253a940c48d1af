/*
 * Finds and rewrites frames in a tag's frame list, by id or by a match predicate. The readers
 * decode content through Id3v2::content, and replace() removes the matches and inserts one fresh
 * plain frame.
 */
#include "filetable/Id3v2FrameList.h"

#include "filetable/Id3v2Text.h"

namespace Id3v2FrameList {

std::optional<QByteArray> firstContent(const Id3v2::Tag &tag, const Match &matches)
{
    for (const Id3v2::Frame &frame : tag.frames) {
        if (!matches(frame))
            continue;
        if (std::optional<QByteArray> content = Id3v2::content(frame, tag.version))
            return content;
    }
    return std::nullopt;
}

QStringList textValues(const Id3v2::Tag &tag, const QByteArray &id)
{
    for (const Id3v2::Frame &frame : tag.frames) {
        // Only the first frame with the id is read. If its content cannot be read, the result is
        // empty; no later frame is tried.
        if (frame.id == id) {
            const std::optional<QByteArray> content = Id3v2::content(frame, tag.version);
            return content ? Id3v2Text::values(*content) : QStringList();
        }
    }
    return {};
}

void replace(QList<Id3v2::Frame> &frames, int version, const Match &matches, const QByteArray &id,
             const QByteArray &content)
{
    qsizetype place = -1;
    // Walking backwards keeps earlier indices valid while removing, and leaves place at the lowest
    // matching index, where the new frame is inserted.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        if (matches(frames.at(i))) {
            frames.removeAt(i);
            place = i;
        }
    }
    if (content.isEmpty())
        return;
    frames.insert(place < 0 ? frames.size() : place, Id3v2::plainFrame(id, content, version));
}

void replace(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QByteArray &content)
{
    replace(frames, version, [&id](const Id3v2::Frame &frame) { return frame.id == id; },
            id, content);
}

} // namespace Id3v2FrameList
