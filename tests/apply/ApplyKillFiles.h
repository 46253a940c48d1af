#pragma once

// What the killed apply run works on: the new tag of file i and where the
// file lands with it.

#include "filetable/TagFields.h"

#include <QString>

namespace ApplyKillFiles {

inline TagFields newTag(int i)
{
    return {QStringLiteral("Artist %1").arg(i % 3), QStringLiteral("Album %1").arg(i % 2),
            QStringLiteral("Title %1").arg(i), QString::number(i + 1), QStringLiteral("Jazz"),
            QStringLiteral("2001")};
}

// Relative to the destination folder.
inline QString newPlace(int i)
{
    const TagFields tag = newTag(i);
    return QStringLiteral("%1/%2/%3 %4.mp3")
        .arg(tag.artist, tag.album, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), tag.title);
}

} // namespace ApplyKillFiles
