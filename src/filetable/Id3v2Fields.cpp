/*
 * Reads the six common fields from an ID3v2 tag's text frames and writes changed ones back. read()
 * picks frame ids by version, joins several texts with "; " and takes the year from the recording
 * time or the year frame. apply() compares each field with what read() gave and rewrites frames
 * only for fields that differ, keeping the track's total and splitting dates the 2.3 or 2.4 way.
 * It then hands the other extra fields to Id3v2ExtraFields. Every write goes through
 * Id3v2FrameList::replace, so a replaced frame keeps its position.
 */
#include "filetable/Id3v2Fields.h"

#include "filetable/Id3v2ExtraFields.h"
#include "filetable/Id3v2FrameList.h"
#include "filetable/Id3v2Text.h"

#include <QRegularExpression>

namespace Id3v2Fields {
namespace {

struct FrameIds
{
    const char *artist, *album, *title, *track, *genre, *year, *recordingTime;
};

// Version 2 tags get three-letter ids and every other version the four-letter ones; apply() writes
// the four-letter ids directly, so it serves only versions 3 and 4.
FrameIds idsFor(int version)
{
    if (version == 2)
        return {"TP1", "TAL", "TT2", "TRK", "TCO", "TYE", "TDR"};
    return {"TPE1", "TALB", "TIT2", "TRCK", "TCON", "TYER", "TDRC"};
}

QStringList valuesOf(const Id3v2::Tag &tag, const char *id)
{
    return Id3v2FrameList::textValues(tag, id);
}

QString joined(const QStringList &values)
{
    return values.join(QStringLiteral("; "));
}

// "3/12" gives 3 and "12"; text without a leading number gives 0.
unsigned trackNumber(const QString &text, QString *total = nullptr)
{
    const QString trimmed = text.trimmed();
    const qsizetype slash = trimmed.indexOf(u'/');
    if (total)
        *total = slash < 0 ? QString() : trimmed.mid(slash + 1).trimmed();
    // With no slash, slash is -1 and left(-1) keeps the whole text, so "7" gives 7. Text that
    // toUInt cannot read gives 0, which read() turns into an empty track.
    return trimmed.left(slash).trimmed().toUInt();
}

// "1999-05-01T12:30" gives "1999"; other texts stay as they are.
QString yearPart(const QString &text)
{
    static const QRegularExpression dated(QStringLiteral("^(\\d{4})[-T]"));
    const QRegularExpressionMatch match = dated.match(text);
    // A bare "1999" does not match because the pattern needs "-" or "T" after the digits, and it
    // is returned whole, which comes to the same year.
    return match.hasMatch() ? match.captured(1) : text;
}

QString firstValue(const Id3v2::Tag &tag, const char *id)
{
    const QStringList values = valuesOf(tag, id);
    return values.isEmpty() ? QString() : values.front();
}

void replaceText(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QString &text)
{
    // An empty text becomes empty content, which makes replace() remove every frame with that id
    // rather than write an empty one.
    Id3v2FrameList::replace(frames, version, id, text.isEmpty() ? QByteArray() : Id3v2Text::encode(text));
}

QString oldFrameText(const QList<Id3v2::Frame> &frames, int version, const QByteArray &id)
{
    // Wraps the frames being edited in a temporary tag so the same reading helpers apply to them.
    return firstValue(Id3v2::Tag{version, frames}, id.constData());
}

// The total of tracks comes from the new tag when it has one, else it is kept.
void applyTrack(QList<Id3v2::Frame> &frames, int version, unsigned track, const ExtraFieldMap &extra)
{
    QString total;
    // The old total comes from the stored TRCK frame, not from the old fields. So "5/12" with
    // track 6 and no totaltracks entry becomes "6/12".
    const bool sameNumber = trackNumber(oldFrameText(frames, version, "TRCK"), &total) == track;
    const QString totalName = QStringLiteral("totaltracks");
    // A totaltracks entry that differs from the stored total wins, even an empty one, which drops
    // the "/12". Otherwise an unchanged number leaves the frame untouched.
    if (extra.contains(totalName) && extra.value(totalName) != total)
        total = extra.value(totalName);
    else if (sameNumber)
        return;
    // Track 0 gives empty text, so TRCK is removed together with its total.
    const QString text = track ? QString::number(track) + (total.isEmpty() ? QString() : u'/' + total) : QString();
    replaceText(frames, version, "TRCK", text);
}

// 2.3 keeps a date and time apart from the year: "1999-05-01T12:30" is
// written as year 1999, date 0105 and time 1230. A whole new date replaces
// an old day and time; a year alone leaves them.
void applyVersion3Year(QList<Id3v2::Frame> &frames, const QString &year, bool wholeDate)
{
    static const QRegularExpression recordingTime(
        QStringLiteral("^(\\d{4})(?:-(\\d\\d)(?:-(\\d\\d)(?:T(\\d\\d):(\\d\\d))?)?)?$"));
    const QRegularExpressionMatch match = recordingTime.match(year);
    // TDRC is removed from a 2.3 tag whenever the year is written.
    Id3v2FrameList::replace(frames, 3, "TDRC", {});
    if (wholeDate) {
        Id3v2FrameList::replace(frames, 3, "TDAT", {});
        Id3v2FrameList::replace(frames, 3, "TIME", {});
    }
    // Text the pattern rejects goes into TYER unchanged, and TDAT and TIME are then not written.
    replaceText(frames, 3, "TYER", match.hasMatch() ? match.captured(1) : year);
    if (match.hasMatch() && match.capturedLength(3))
        replaceText(frames, 3, "TDAT", match.captured(3) + match.captured(2));
    if (match.hasMatch() && match.capturedLength(4))
        replaceText(frames, 3, "TIME", match.captured(4) + match.captured(5));
}

// A new year keeps the rest of a stored recording time: "2004" over
// "1999-05-01" gives "2004-05-01".
void applyVersion4Year(QList<Id3v2::Frame> &frames, const QString &year, bool wholeDate)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString old = oldFrameText(frames, 4, "TDRC");
    // The old date survives only when a bare four-digit year replaces a stored time that starts
    // with four year characters and has more after them. "2004" over a stored "1999" is written as
    // just "2004".
    const bool keepsDate = !wholeDate && fourDigits.match(year).hasMatch() && yearPart(old).size() == 4
                           && old.size() > 4;
    // Any TYER frame is removed when the 2.4 recording time is written.
    Id3v2FrameList::replace(frames, 4, "TYER", {});
    replaceText(frames, 4, "TDRC", keepsDate ? year + old.mid(4) : year);
}

// The recording time to write: the new tag's whole date when it agrees with
// its year (or there is no year), else the year.
QString recordingTime(const TagFields &fields, bool &wholeDate)
{
    const QString date = fields.extra.value(QStringLiteral("date"));
    // With year "1999" and date "1999-05-01" the whole date is written. With year "2004" the two
    // disagree, so only "2004" is written and wholeDate stays false.
    wholeDate = !date.isEmpty() && (fields.year.isEmpty() || yearPart(date) == fields.year);
    return wholeDate ? date : fields.year;
}

void applyYear(QList<Id3v2::Frame> &frames, int version, const TagFields &old, const TagFields &fields)
{
    const QString dateName = QStringLiteral("date");
    // Only a date present in the new extras counts as changed; when the key is absent, the stored
    // date is left alone.
    const bool dateChanged
        = fields.extra.contains(dateName) && fields.extra.value(dateName) != old.extra.value(dateName);
    if (fields.year == old.year && !dateChanged)
        return;
    bool wholeDate = false;
    const QString time = recordingTime(fields, wholeDate);
    if (version == 3)
        applyVersion3Year(frames, time, wholeDate);
    else
        applyVersion4Year(frames, time, wholeDate);
}

} // namespace

TagFields read(const Id3v2::Tag &tag)
{
    const FrameIds ids = idsFor(tag.version);
    TagFields fields;
    fields.artist = joined(valuesOf(tag, ids.artist));
    fields.album = joined(valuesOf(tag, ids.album));
    fields.title = joined(valuesOf(tag, ids.title));
    const unsigned track = trackNumber(firstValue(tag, ids.track));
    fields.track = track ? QString::number(track) : QString();
    fields.genre = joined(Id3v2Text::genres(valuesOf(tag, ids.genre), tag.version));
    // Version 4 tries the recording time first, and older versions try the year frame first.
    // Either falls back to the other when the first gives nothing.
    const char *yearFirst = tag.version == 4 ? ids.recordingTime : ids.year;
    const char *yearThen = tag.version == 4 ? ids.year : ids.recordingTime;
    fields.year = yearPart(firstValue(tag, yearFirst));
    if (fields.year.isEmpty())
        fields.year = yearPart(firstValue(tag, yearThen));
    fields.extra = Id3v2ExtraFields::read(tag);
    return fields;
}

void apply(QList<Id3v2::Frame> &frames, int version, const TagFields &old, const TagFields &fields,
           unsigned track)
{
    if (fields.artist != old.artist)
        replaceText(frames, version, "TPE1", fields.artist);
    if (fields.album != old.album)
        replaceText(frames, version, "TALB", fields.album);
    if (fields.title != old.title)
        replaceText(frames, version, "TIT2", fields.title);
    // Runs on every call, since a changed totaltracks must be written even when the track number
    // stays the same.
    applyTrack(frames, version, track, fields.extra);
    if (fields.genre != old.genre) {
        // In 2.3 a leading "(" starts a genre number; "((" is a text's own "(".
        const bool escape = version == 3 && fields.genre.startsWith(u'(');
        replaceText(frames, version, "TCON", escape ? u'(' + fields.genre : fields.genre);
    }
    applyYear(frames, version, old, fields);
    // Goes last, after totaltracks and date from the same extras have been written with the track
    // and year.
    Id3v2ExtraFields::apply(frames, version, old.extra, fields.extra);
}

} // namespace Id3v2Fields
