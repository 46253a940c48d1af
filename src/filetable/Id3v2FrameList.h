#pragma once

#include "filetable/Id3v2Tag.h"

#include <QStringList>

#include <functional>

// Finding and replacing frames in a tag's list of frames.
namespace Id3v2FrameList {

using Match = std::function<bool(const Id3v2::Frame &frame)>;

// The content of the first frame that `matches`, or nullopt. Frames whose
// content cannot be read are passed over.
std::optional<QByteArray> firstContent(const Id3v2::Tag &tag, const Match &matches);

// The texts of the first text frame `id`; empty when there is none.
QStringList textValues(const Id3v2::Tag &tag, const QByteArray &id);

// Replaces every frame that `matches` by one plain frame `id` with `content`,
// at the first one's place, or appends it; an empty content removes them.
void replace(QList<Id3v2::Frame> &frames, int version, const Match &matches, const QByteArray &id,
             const QByteArray &content);

// The same for every frame `id`.
void replace(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QByteArray &content);

} // namespace Id3v2FrameList
