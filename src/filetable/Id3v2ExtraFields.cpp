/*
 * Maps named extra fields to ID3v2 frames and back, driven by the mappings table. read walks the
 * table, locates each field according to its Place, and keeps only non-empty values; a 2.2 tag is
 * converted to 2.3 first. apply rewrites just the fields whose wanted value differs from the old
 * one, using Values to choose how several values are joined or split for the tag's version. Shared
 * fields are only read here, and the two disc fields are written together into one TPOS frame.
 */
#include "filetable/Id3v2ExtraFields.h"

#include "filetable/Id3v2Conversion.h"
#include "filetable/Id3v2FrameList.h"
#include "filetable/Id3v2Text.h"

#include <QRegularExpression>

namespace Id3v2ExtraFields {
namespace {

// Where a field's value lives in the tag, which selects both the lookup in valueIn and the writer
// in apply.
enum class Place {
    Text,         // a text frame of its own
    UserText,     // a TXXX frame under a description
    UniqueFileId, // the UFID frame of an owner
    Disc,         // one half of TPOS
    OriginalDate, // TDOR or TORY
    Shared,       // in the frames of the six fields (TRCK, TDRC / TYER)
};

// How a text holding several values is joined for display and split again for writing.
enum class Values {
    One,        // a single text, written as it is
    Several,    // several texts, "; " between them
    SeveralIds, // several identifiers, which 2.3 joins with "/" and nothing else has
};

struct Mapping
{
    const char *name;
    Place place;
    const char *key; // frame id, TXXX description or UFID owner
    Values values = Values::One;
};

// read and apply walk this table in order, and the names are the keys of ExtraFieldMap. Disc,
// OriginalDate and Shared entries have an empty key because their frames are fixed in code.
const Mapping mappings[] = {
    {"albumartist", Place::Text, "TPE2"},
    {"discnumber", Place::Disc, ""},
    {"totaldiscs", Place::Disc, ""},
    {"totaltracks", Place::Shared, ""},
    {"compilation", Place::Text, "TCMP"},
    {"originaldate", Place::OriginalDate, ""},
    {"date", Place::Shared, ""},
    {"musicbrainz_recordingid", Place::UniqueFileId, "http://musicbrainz.org"},
    {"musicbrainz_albumid", Place::UserText, "MusicBrainz Album Id"},
    {"musicbrainz_releasegroupid", Place::UserText, "MusicBrainz Release Group Id"},
    {"musicbrainz_artistid", Place::UserText, "MusicBrainz Artist Id", Values::SeveralIds},
    {"musicbrainz_albumartistid", Place::UserText, "MusicBrainz Album Artist Id", Values::SeveralIds},
    {"musicbrainz_trackid", Place::UserText, "MusicBrainz Release Track Id"},
    {"releasetype", Place::UserText, "MusicBrainz Album Type", Values::SeveralIds},
    {"releasestatus", Place::UserText, "MusicBrainz Album Status"},
    {"releasecountry", Place::UserText, "MusicBrainz Album Release Country"},
    {"acoustid_id", Place::UserText, "Acoustid Id"},
    {"isrc", Place::Text, "TSRC", Values::Several},
    {"label", Place::Text, "TPUB", Values::Several},
    {"catalognumber", Place::UserText, "CATALOGNUMBER", Values::Several},
    {"barcode", Place::UserText, "BARCODE"},
    {"media", Place::Text, "TMED"},
    {"composer", Place::Text, "TCOM", Values::Several},
    {"artistsort", Place::Text, "TSOP"},
    {"albumartistsort", Place::Text, "TSO2"},
};

QString joined(QStringList values, const Mapping &mapping, int version)
{
    // A 2.3 tag holds several identifiers as one text with "/" between them, so "a/b" becomes two
    // values. Empty pieces are skipped, so "a//b" also gives two values.
    if (version == 3 && mapping.values == Values::SeveralIds && values.size() == 1)
        values = values.front().split(u'/', Qt::SkipEmptyParts);
    return values.join(ExtraFields::valueSeparator());
}

QStringList split(const QString &value, const Mapping &mapping, int version)
{
    // A One field stays whole even if it contains the separator. On 2.3, several values of either
    // Several kind are folded back into one text, so values "x" and "y" become "x/y".
    QStringList values = mapping.values == Values::One ? QStringList{value}
                                                       : value.split(ExtraFields::valueSeparator());
    if (version == 3 && values.size() > 1)
        return {values.join(u'/')};
    return values;
}

// A user text frame's content starts with its description; Picard matches
// descriptions without regard to letter case.
bool isUserText(const Id3v2::Frame &frame, int version, const QString &description)
{
    if (frame.id != "TXXX")
        return false;
    const std::optional<QByteArray> content = Id3v2::content(frame, version);
    const QStringList texts = content ? Id3v2Text::values(*content) : QStringList();
    // The first text of a TXXX frame is its description, and the values follow it.
    return !texts.isEmpty() && texts.front().compare(description, Qt::CaseInsensitive) == 0;
}

// A UFID frame: the owner in Latin-1 ended by a zero, then the identifier.
bool isFileIdOf(const Id3v2::Frame &frame, int version, const QByteArray &owner)
{
    if (frame.id != "UFID")
        return false;
    const std::optional<QByteArray> content = Id3v2::content(frame, version);
    // Matching the owner together with its zero byte stops an owner that is only a prefix of
    // another from matching.
    return content && content->startsWith(owner + '\0');
}

QString userText(const Id3v2::Tag &tag, const Mapping &mapping)
{
    const QString description = QString::fromLatin1(mapping.key);
    const std::optional<QByteArray> content = Id3v2FrameList::firstContent(
        tag, [&](const Id3v2::Frame &frame) { return isUserText(frame, tag.version, description); });
    // mid(1) drops the description, leaving the values to join.
    return content ? joined(Id3v2Text::values(*content).mid(1), mapping, tag.version) : QString();
}

QString fileId(const Id3v2::Tag &tag, const Mapping &mapping)
{
    const QByteArray owner(mapping.key);
    const std::optional<QByteArray> content = Id3v2FrameList::firstContent(
        tag, [&](const Id3v2::Frame &frame) { return isFileIdOf(frame, tag.version, owner); });
    // The identifier is what follows the owner and its zero byte.
    return content ? QString::fromLatin1(content->mid(owner.size() + 1)) : QString();
}

QString firstText(const Id3v2::Tag &tag, const char *id)
{
    const QStringList values = Id3v2FrameList::textValues(tag, id);
    // Only the first value is used, with surrounding spaces trimmed.
    return values.isEmpty() ? QString() : values.front().trimmed();
}

// "1/2" gives "1" and "2".
QString halfOf(const QString &pair, int half)
{
    // When there is no slash, left(-1) returns the whole text. So "3" gives "3" for half 0 and an
    // empty string for half 1.
    const qsizetype slash = pair.indexOf(u'/');
    if (half == 0)
        return pair.left(slash).trimmed();
    return slash < 0 ? QString() : pair.mid(slash + 1).trimmed();
}

QString yearOf(const QString &date)
{
    // "2001-05-03" gives "2001"; a text that does not start with four digits is returned as it is.
    static const QRegularExpression year(QStringLiteral("^\\d{4}"));
    const QRegularExpressionMatch match = year.match(date);
    return match.hasMatch() ? match.captured() : date;
}

QString originalDate(const Id3v2::Tag &tag)
{
    const QString tdor = firstText(tag, "TDOR");
    const QString tory = firstText(tag, "TORY");
    // Each version prefers its own original-date frame and falls back to the other's.
    if (tag.version == 4)
        return tdor.isEmpty() ? tory : tdor;
    return tory.isEmpty() ? tdor : tory;
}

// 2.3 keeps the year, the day and month ("DDMM") and the time ("HHMM") apart.
QString version3Date(const Id3v2::Tag &tag)
{
    QString date = firstText(tag, "TYER");
    const QString dayMonth = firstText(tag, "TDAT");
    const QString time = firstText(tag, "TIME");
    // The date is widened only when both the year and DDMM have four characters. For example, TYER
    // "1999", TDAT "0512" and TIME "1430" give "1999-12-05T14:30".
    if (date.size() != 4 || dayMonth.size() != 4)
        return date;
    date += u'-' + dayMonth.mid(2, 2) + u'-' + dayMonth.left(2);
    if (time.size() == 4)
        date += u'T' + time.left(2) + u':' + time.mid(2, 2);
    return date;
}

QString recordingTime(const Id3v2::Tag &tag)
{
    // On 2.4, TDRC comes first with TYER as the fallback; on 2.3 the pieced-together date comes
    // first with TDRC as the fallback.
    if (tag.version == 4) {
        const QString tdrc = firstText(tag, "TDRC");
        return tdrc.isEmpty() ? firstText(tag, "TYER") : tdrc;
    }
    const QString date = version3Date(tag);
    return date.isEmpty() ? firstText(tag, "TDRC") : date;
}

// The date is the recording time when it says more than the year, which is
// a field of its own.
QString recordingDate(const Id3v2::Tag &tag)
{
    static const QRegularExpression moreThanYear(QStringLiteral("^\\d{4}-"));
    const QString time = recordingTime(tag);
    // A plain "1999" gives no date, while "1999-12-05" is returned whole.
    return moreThanYear.match(time).hasMatch() ? time : QString();
}

QString valueIn(const Id3v2::Tag &tag, const Mapping &mapping)
{
    const QString name = QString::fromLatin1(mapping.name);
    switch (mapping.place) {
    case Place::Text: return joined(Id3v2FrameList::textValues(tag, mapping.key), mapping, tag.version);
    case Place::UserText: return userText(tag, mapping);
    case Place::UniqueFileId: return fileId(tag, mapping);
    // discnumber is the half before the slash of TPOS, and totaldiscs is the half after it.
    case Place::Disc: return halfOf(firstText(tag, "TPOS"), name == u"discnumber" ? 0 : 1);
    case Place::OriginalDate: return originalDate(tag);
    case Place::Shared:
        // totaltracks is the part after the slash of TRCK, so "5/12" gives "12". The other Shared
        // entry, date, is the recording date.
        return name == u"totaltracks" ? halfOf(firstText(tag, "TRCK"), 1) : recordingDate(tag);
    }
    // Reached only for a Place outside the cases above.
    return {};
}

void applyUserText(QList<Id3v2::Frame> &frames, int version, const Mapping &mapping, const QString &value)
{
    const QString description = QString::fromLatin1(mapping.key);
    // The description is written first, where isUserText looks for it when matching. An empty
    // value gives empty content.
    const QByteArray content
        = value.isEmpty() ? QByteArray() : Id3v2Text::encodeList(QStringList{description} + split(value, mapping, version));
    Id3v2FrameList::replace(
        frames, version, [&](const Id3v2::Frame &frame) { return isUserText(frame, version, description); },
        "TXXX", content);
}

void applyFileId(QList<Id3v2::Frame> &frames, int version, const Mapping &mapping, const QString &value)
{
    const QByteArray owner(mapping.key);
    const QByteArray content = value.isEmpty() ? QByteArray() : owner + '\0' + value.toUtf8();
    Id3v2FrameList::replace(
        frames, version, [&](const Id3v2::Frame &frame) { return isFileIdOf(frame, version, owner); }, "UFID",
        content);
}

void applyText(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QStringList &values)
{
    // No values, or one empty value, count as empty and give empty content.
    const bool empty = values.isEmpty() || (values.size() == 1 && values.front().isEmpty());
    Id3v2FrameList::replace(frames, version, id, empty ? QByteArray() : Id3v2Text::encodeList(values));
}

void applyDisc(QList<Id3v2::Frame> &frames, int version, const ExtraFieldMap &old, const ExtraFieldMap &wanted)
{
    // A disc half missing from wanted keeps its old value. So an old discnumber "1" with a wanted
    // totaldiscs "3" gives "1/3", and an empty number gives an empty TPOS text even when a total
    // is set.
    const auto value = [&](const QString &name) { return wanted.value(name, old.value(name)); };
    const QString number = value(QStringLiteral("discnumber"));
    const QString total = value(QStringLiteral("totaldiscs"));
    const QString text = number.isEmpty() ? QString() : total.isEmpty() ? number : number + u'/' + total;
    applyText(frames, version, "TPOS", {text});
}

void applyOriginalDate(QList<Id3v2::Frame> &frames, int version, const QString &date)
{
    // The other version's frame is emptied first, and then the version's own frame is written.
    // TORY on 2.3 receives only the year.
    applyText(frames, version, version == 4 ? "TORY" : "TDOR", {});
    if (version == 4)
        applyText(frames, version, "TDOR", {date});
    else
        applyText(frames, version, "TORY", {yearOf(date)});
}

bool differs(const Mapping &mapping, const ExtraFieldMap &old, const ExtraFieldMap &wanted)
{
    const QString name = QString::fromLatin1(mapping.name);
    // A field absent from wanted is left untouched, and a field equal to its old value is skipped.
    return wanted.contains(name) && wanted.value(name) != old.value(name);
}

} // namespace

ExtraFieldMap read(const Id3v2::Tag &tag)
{
    // A 2.2 tag is read through its 2.3 frames, under version 3, so the 2.3 frame ids in the table
    // apply.
    if (tag.version == 2)
        return read(Id3v2::Tag{3, Id3v2Conversion::toVersion3(tag).frames});
    ExtraFieldMap fields;
    for (const Mapping &mapping : mappings) {
        const QString value = valueIn(tag, mapping);
        if (!value.isEmpty())
            fields.insert(QString::fromLatin1(mapping.name), value);
    }
    return fields;
}

void apply(QList<Id3v2::Frame> &frames, int version, const ExtraFieldMap &old, const ExtraFieldMap &wanted)
{
    // Both disc names write the one TPOS frame, and applyDisc covers both halves, so it runs once
    // even when both differ; std::exchange returns the earlier flag.
    bool discDone = false;
    for (const Mapping &mapping : mappings) {
        if (!differs(mapping, old, wanted))
            continue;
        const QString value = wanted.value(QString::fromLatin1(mapping.name));
        switch (mapping.place) {
        case Place::Text: applyText(frames, version, mapping.key, split(value, mapping, version)); break;
        case Place::UserText: applyUserText(frames, version, mapping, value); break;
        case Place::UniqueFileId: applyFileId(frames, version, mapping, value); break;
        case Place::Disc:
            if (!std::exchange(discDone, true))
                applyDisc(frames, version, old, wanted);
            break;
        case Place::OriginalDate: applyOriginalDate(frames, version, value); break;
        // Shared values live in the frames of the six fields, which apply does not write.
        case Place::Shared: break;
        }
    }
}

} // namespace Id3v2ExtraFields
