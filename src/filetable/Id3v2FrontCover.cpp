#include "filetable/Id3v2FrontCover.h"

#include <QMimeDatabase>

#include <algorithm>

namespace Id3v2FrontCover {
namespace {

constexpr char FrontCoverType = 3;

// An APIC frame's content: text encoding, MIME type ending in a zero byte,
// picture type, description, picture data.
bool isFrontCover(const Id3v2::Frame &frame, int version)
{
    if (frame.id != "APIC")
        return false;
    const std::optional<QByteArray> content = Id3v2::content(frame, version);
    if (!content)
        return false;
    const qsizetype mimeEnd = content->indexOf('\0', 1);
    return mimeEnd >= 0 && mimeEnd + 1 < content->size() && content->at(mimeEnd + 1) == FrontCoverType;
}

QByteArray frontCoverContent(const QByteArray &picture)
{
    QByteArray content;
    content += '\0'; // Latin-1 for the MIME type and the (empty) description
    content += mimeTypeOf(picture).toLatin1();
    content += '\0';
    content += FrontCoverType;
    content += '\0'; // no description
    content += picture;
    return content;
}

} // namespace

void set(QList<Id3v2::Frame> &frames, int version, const QByteArray &picture)
{
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [version](const Id3v2::Frame &frame) { return isFrontCover(frame, version); }),
                 frames.end());
    frames.append(Id3v2::plainFrame("APIC", frontCoverContent(picture), version));
}

QString mimeTypeOf(const QByteArray &picture)
{
    const QString name = QMimeDatabase().mimeTypeForData(picture).name();
    return name.startsWith(QStringLiteral("image/")) ? name : QStringLiteral("image/jpeg");
}

} // namespace Id3v2FrontCover
