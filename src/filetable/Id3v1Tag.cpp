#include "filetable/Id3v1Tag.h"

#include <QList>

#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>

namespace Id3v1Tag {
namespace {

// A TagLib tag parsed from bytes in memory.
class TagLibTag : public TagLib::ID3v1::Tag
{
public:
    TagLibTag() = default;
    explicit TagLibTag(const QByteArray &bytes)
    {
        parse(TagLib::ByteVector(bytes.constData(), unsigned(bytes.size())));
    }
};

QString fromTagLib(const TagLib::String &text)
{
    return QString::fromStdString(text.to8Bit(true));
}

QString numberText(unsigned number)
{
    return number ? QString::number(number) : QString();
}

// One "?" for each character Latin-1 lacks, also for one outside the Basic
// Multilingual Plane (two UTF-16 units).
TagLib::String latin1Fit(const QString &text)
{
    std::string fitted;
    for (const char32_t c : text.toUcs4())
        fitted += c <= 0xFF ? char(c) : '?';
    return TagLib::String(fitted, TagLib::String::Latin1);
}

unsigned leadingYear(const QString &year)
{
    // "1999-05-01" still gives 1999; anything without four leading digits gives none.
    const QString digits = year.trimmed().left(4);
    bool ok = false;
    const unsigned value = digits.size() == 4 ? digits.toUInt(&ok) : 0;
    return ok ? value : 0;
}

// The number of a genre of the Winamp list (TagLib's, 0 to 191) in any letter
// case; 255 (none) for others.
int genreNumber(const QString &genre)
{
    const TagLib::StringList names = TagLib::ID3v1::genreList();
    int number = 0;
    for (const TagLib::String &name : names) {
        if (fromTagLib(name).compare(genre.trimmed(), Qt::CaseInsensitive) == 0)
            return number;
        ++number;
    }
    return 255;
}

} // namespace

bool isTag(const QByteArray &bytes)
{
    return bytes.size() == Size && bytes.startsWith("TAG");
}

TagFields read(const QByteArray &bytes)
{
    if (!isTag(bytes))
        return {};
    const TagLibTag tag(bytes);
    return {fromTagLib(tag.artist()), fromTagLib(tag.album()), fromTagLib(tag.title()),
            numberText(tag.track()), fromTagLib(tag.genre()), numberText(tag.year())};
}

QByteArray render(const TagFields &fields, unsigned track, const QByteArray &old)
{
    TagLibTag tag;
    if (isTag(old))
        tag.setComment(TagLibTag(old).comment());
    tag.setArtist(latin1Fit(fields.artist));
    tag.setAlbum(latin1Fit(fields.album));
    tag.setTitle(latin1Fit(fields.title));
    tag.setTrack(track <= 255 ? track : 0);
    tag.setGenreNumber(genreNumber(fields.genre));
    tag.setYear(leadingYear(fields.year));
    const TagLib::ByteVector bytes = tag.render();
    return QByteArray(bytes.data(), bytes.size());
}

} // namespace Id3v1Tag
