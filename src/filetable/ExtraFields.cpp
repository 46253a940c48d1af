/*
 * Holds the fixed list of extra field names and answers whether a given name is on it; the list is
 * built once and every caller shares that one copy.
 */
#include "filetable/ExtraFields.h"

namespace ExtraFields {

const QStringList &names()
{
    // A function-local static is built on the first call (thread-safe since C++11) and lives until
    // exit, so the returned reference stays valid for callers.
    static const QStringList all{
        QStringLiteral("albumartist"),
        QStringLiteral("discnumber"),
        QStringLiteral("totaldiscs"),
        QStringLiteral("totaltracks"),
        QStringLiteral("compilation"),
        QStringLiteral("originaldate"),
        QStringLiteral("date"),
        QStringLiteral("musicbrainz_recordingid"),
        QStringLiteral("musicbrainz_albumid"),
        QStringLiteral("musicbrainz_releasegroupid"),
        QStringLiteral("musicbrainz_artistid"),
        QStringLiteral("musicbrainz_albumartistid"),
        QStringLiteral("musicbrainz_trackid"),
        QStringLiteral("releasetype"),
        QStringLiteral("releasestatus"),
        QStringLiteral("releasecountry"),
        QStringLiteral("acoustid_id"),
        QStringLiteral("isrc"),
        QStringLiteral("label"),
        QStringLiteral("catalognumber"),
        QStringLiteral("barcode"),
        QStringLiteral("media"),
        QStringLiteral("composer"),
        QStringLiteral("artistsort"),
        QStringLiteral("albumartistsort"),
    };
    return all;
}

bool isKnown(const QString &name)
{
    // The match is exact and case-sensitive: "Date" is not known, only "date".
    return names().contains(name);
}

} // namespace ExtraFields
