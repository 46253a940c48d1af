#pragma once

#include "filetable/TagFields.h"

#include <QMap>
#include <QString>

// What CScript.CurrentTag gives a script: the file's current tag by field
// name, the six under "artist", "album", "title", "tracknumber", "genre"
// and "year", the others under their own names.
namespace CurrentTagValues {

inline QMap<QString, QString> of(const TagFields &tag)
{
    QMap<QString, QString> values = tag.extra;
    values.insert(QStringLiteral("artist"), tag.artist);
    values.insert(QStringLiteral("album"), tag.album);
    values.insert(QStringLiteral("title"), tag.title);
    values.insert(QStringLiteral("tracknumber"), tag.track);
    values.insert(QStringLiteral("genre"), tag.genre);
    values.insert(QStringLiteral("year"), tag.year);
    return values;
}

} // namespace CurrentTagValues
