#include "filetable/Id3v2Fields.h"

#include "filetable/Id3v2Text.h"

#include <QRegularExpression>

namespace Id3v2Fields {
namespace {

struct FrameIds
{
    const char *artist, *album, *title, *track, *genre, *year, *recordingTime;
};

FrameIds idsFor(int version)
{
    if (version == 2)
        return {"TP1", "TAL", "TT2", "TRK", "TCO", "TYE", "TDR"};
    return {"TPE1", "TALB", "TIT2", "TRCK", "TCON", "TYER", "TDRC"};
}

QStringList valuesOf(const Id3v2::Tag &tag, const char *id)
{
    for (const Id3v2::Frame &frame : tag.frames) {
        if (frame.id == id) {
            const std::optional<QByteArray> content = Id3v2::content(frame, tag.version);
            return content ? Id3v2Text::values(*content) : QStringList();
        }
    }
    return {};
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
    return trimmed.left(slash).trimmed().toUInt();
}

// "1999-05-01T12:30" gives "1999"; other texts stay as they are.
QString yearPart(const QString &text)
{
    static const QRegularExpression dated(QStringLiteral("^(\\d{4})[-T]"));
    const QRegularExpressionMatch match = dated.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

QString firstValue(const Id3v2::Tag &tag, const char *id)
{
    const QStringList values = valuesOf(tag, id);
    return values.isEmpty() ? QString() : values.front();
}

// Replaces every frame `id` by `replacement` at the first one's place, or
// appends it; an empty replacement content removes them.
void replace(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QByteArray &replacement)
{
    qsizetype place = -1;
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        if (frames.at(i).id == id) {
            frames.removeAt(i);
            place = i;
        }
    }
    if (replacement.isEmpty())
        return;
    const Id3v2::Frame frame = Id3v2::plainFrame(id, replacement, version);
    frames.insert(place < 0 ? frames.size() : place, frame);
}

void replaceText(QList<Id3v2::Frame> &frames, int version, const QByteArray &id, const QString &text)
{
    replace(frames, version, id, text.isEmpty() ? QByteArray() : Id3v2Text::encode(text));
}

QString oldFrameText(const QList<Id3v2::Frame> &frames, int version, const QByteArray &id)
{
    return firstValue(Id3v2::Tag{version, frames}, id.constData());
}

void applyTrack(QList<Id3v2::Frame> &frames, int version, unsigned track)
{
    QString total;
    if (trackNumber(oldFrameText(frames, version, "TRCK"), &total) == track)
        return;
    const QString text = track ? QString::number(track) + (total.isEmpty() ? QString() : u'/' + total) : QString();
    replaceText(frames, version, "TRCK", text);
}

// 2.3 keeps a date and time apart from the year: "1999-05-01T12:30" is
// written as year 1999, date 0105 and time 1230.
void applyVersion3Year(QList<Id3v2::Frame> &frames, const QString &year)
{
    static const QRegularExpression recordingTime(
        QStringLiteral("^(\\d{4})(?:-(\\d\\d)-(\\d\\d)(?:T(\\d\\d):(\\d\\d))?)?$"));
    const QRegularExpressionMatch match = recordingTime.match(year);
    replace(frames, 3, "TDRC", {});
    replaceText(frames, 3, "TYER", match.hasMatch() ? match.captured(1) : year);
    if (match.hasMatch() && match.capturedLength(2))
        replaceText(frames, 3, "TDAT", match.captured(3) + match.captured(2));
    if (match.hasMatch() && match.capturedLength(4))
        replaceText(frames, 3, "TIME", match.captured(4) + match.captured(5));
}

// A new year keeps the rest of a stored recording time: "2004" over
// "1999-05-01" gives "2004-05-01".
void applyVersion4Year(QList<Id3v2::Frame> &frames, const QString &year)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString old = oldFrameText(frames, 4, "TDRC");
    const bool keepsDate = fourDigits.match(year).hasMatch() && yearPart(old).size() == 4 && old.size() > 4;
    replace(frames, 4, "TYER", {});
    replaceText(frames, 4, "TDRC", keepsDate ? year + old.mid(4) : year);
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
    const char *yearFirst = tag.version == 4 ? ids.recordingTime : ids.year;
    const char *yearThen = tag.version == 4 ? ids.year : ids.recordingTime;
    fields.year = yearPart(firstValue(tag, yearFirst));
    if (fields.year.isEmpty())
        fields.year = yearPart(firstValue(tag, yearThen));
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
    applyTrack(frames, version, track);
    if (fields.genre != old.genre) {
        // In 2.3 a leading "(" starts a genre number; "((" is a text's own "(".
        const bool escape = version == 3 && fields.genre.startsWith(u'(');
        replaceText(frames, version, "TCON", escape ? u'(' + fields.genre : fields.genre);
    }
    if (fields.year != old.year) {
        if (version == 3)
            applyVersion3Year(frames, fields.year);
        else
            applyVersion4Year(frames, fields.year);
    }
}

} // namespace Id3v2Fields
