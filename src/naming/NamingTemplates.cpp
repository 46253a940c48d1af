/*
 * Expands the naming templates with tag values and guards each resulting folder or file name, so
 * that tag text cannot add, remove or hide path levels. NewFolder splits the template at "/",
 * expands and guards each name on its own, and puts "./" before a template without a root. The
 * Cleaned functions pass the result through CleanName and, for folders, through ResolveFolder into
 * an absolute path. `guarded` compares each name with its template text, so text written in the
 * template passes unchanged.
 */
#include "naming/NamingTemplates.h"

#include "naming/CleanName.h"
#include "naming/Spaces.h"
#include "naming/TrackNumber.h"

#include <QDir>
#include <QStringList>

namespace {

struct Placeholder
{
    QLatin1StringView text;
    TagFields::Field field;
};

// In the order they are replaced.
const Placeholder Placeholders[] = {
    {QLatin1StringView("%artist%"), TagFields::Artist},
    {QLatin1StringView("%album%"), TagFields::Album},
    {QLatin1StringView("%title%"), TagFields::Title},
    {QLatin1StringView("%track%"), TagFields::Track},
    {QLatin1StringView("%genre%"), TagFields::Genre},
    {QLatin1StringView("%year%"), TagFields::Year},
};

QString placeholderValue(const TagFields &tags, TagFields::Field field)
{
    QString value = tags.field(field);
    if (field == TagFields::Track)
        value = FormatTrackNumber(value);
    // The "/" is replaced after FormatTrackNumber, so no value adds a folder level.
    return value.replace(u'/', u' ');
}

// The placeholders of the extra fields, replaced after the six in this order.
struct ExtraPlaceholder
{
    QLatin1StringView text;
    QString (*value)(const TagFields &tags);
};

QString yearOf(const QString &date)
{
    // The first four characters: "2001-05-03" gives "2001", and a shorter date stays whole.
    return date.left(4);
}

const ExtraPlaceholder ExtraPlaceholders[] = {
    {QLatin1StringView("%albumartist%"),
     [](const TagFields &tags) {
         const QString albumArtist = tags.extra.value(QStringLiteral("albumartist"));
         // An empty album artist falls back to the artist field.
         return albumArtist.isEmpty() ? tags.artist : albumArtist;
     }},
    {QLatin1StringView("%disc%"), [](const TagFields &tags) { return tags.extra.value(QStringLiteral("discnumber")); }},
    {QLatin1StringView("%totaldiscs%"),
     [](const TagFields &tags) { return tags.extra.value(QStringLiteral("totaldiscs")); }},
    {QLatin1StringView("%totaltracks%"),
     [](const TagFields &tags) { return tags.extra.value(QStringLiteral("totaltracks")); }},
    {QLatin1StringView("%originalyear%"),
     [](const TagFields &tags) { return yearOf(tags.extra.value(QStringLiteral("originaldate"))); }},
};

QString expanded(QString text, const TagFields &tags)
{
    for (const Placeholder &placeholder : Placeholders)
        text.replace(placeholder.text, placeholderValue(tags, placeholder.field), Qt::CaseSensitive);
    for (const ExtraPlaceholder &placeholder : ExtraPlaceholders)
        text.replace(placeholder.text, placeholder.value(tags).replace(u'/', u' '), Qt::CaseSensitive);
    return text;
}

// Where a name will start once cleaned: a file name loses its leading spaces
// and forbidden characters (which become spaces), a folder name nothing.
qsizetype cleanedStart(const QString &name, bool isFolder)
{
    qsizetype at = 0;
    // For a file, the start is skipped past spaces and forbidden characters, since CleanName turns
    // the latter into spaces and trims: " *.x" gives 2, where the "." is.
    while (!isFolder && at < name.size() && (name.at(at) == u' ' || IsForbiddenNameCharacter(name.at(at), false)))
        ++at;
    return at;
}

bool startsWithDot(const QString &name, bool isFolder)
{
    const qsizetype at = cleanedStart(name, isFolder);
    return at < name.size() && name.at(at) == u'.';
}

bool isBlankFolderName(const QString &name)
{
    // An empty name also counts as blank and becomes "_".
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c == u' ' || IsForbiddenNameCharacter(c, true);
    });
}

// One folder or file name of the expanded template, kept from doing what
// only the template's own text may do (see the header).
QString guarded(const QString &templateName, QString name, bool isFolder)
{
    // A name equal to its template text stays as written, even "." or "..", or an empty part from
    // "a//b".
    if (name == templateName)
        return name;
    if (isFolder && isBlankFolderName(name))
        return QStringLiteral("_");
    // The "_" goes where the cleaned name will start: album ".x" gives "_.x", and " .x" gives "
    // _.x", which CleanName trims to "_.x".
    if (name == u"." || name == u".." || (startsWithDot(name, isFolder) && !startsWithDot(templateName, isFolder)))
        name.insert(cleanedStart(name, isFolder), u'_');
    return name;
}

// Whether the folder template starts from a root of its own ("/", "~",
// ".", ".."); any other is relative and gets "./".
bool isAnchored(const QString &folderTemplate)
{
    // The "/" added lets a bare "~", "." or ".." count as a root.
    return !PathRoot(folderTemplate + u'/').isEmpty();
}

} // namespace

QString NewFolder(const QString &pathTemplate, const TagFields &tags)
{
    const QString folderTemplate = TrimmedSpaces(pathTemplate).toString();
    if (folderTemplate.isEmpty())
        return QStringLiteral("/");

    // split keeps empty parts: a leading "/" gives an empty first name, which `guarded` keeps, and
    // join puts the "/" back.
    QStringList names = folderTemplate.split(u'/');
    for (QString &name : names)
        name = guarded(name, expanded(name, tags), true);
    QString folder = names.join(u'/');
    if (!isAnchored(folderTemplate))
        folder.prepend(QLatin1String("./"));
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

QString NewFileName(const QString &nameTemplate, const TagFields &tags)
{
    return guarded(nameTemplate, expanded(nameTemplate, tags), false);
}

QString AlbumArtName(const QString &artTemplate, const TagFields &tags)
{
    return NewFileName(artTemplate, tags);
}

NameResult ResolveFolder(const QString &cleanedPath, const QString &currentFolder)
{
    QString absolute;
    if (cleanedPath.startsWith(u'/')) {
        absolute = cleanedPath;
    } else if (cleanedPath == u"~" || cleanedPath.startsWith(QLatin1String("~/"))) {
        // mid(1) keeps the slash: "~/Music" becomes the home path followed by "/Music".
        absolute = QDir::homePath() + cleanedPath.mid(1);
    } else {
        // A relative path needs an absolute current folder to be joined onto.
        if (!currentFolder.startsWith(u'/'))
            return NameResult::failure(QStringLiteral("The file's current folder is unknown."));
        absolute = currentFolder + u'/' + cleanedPath;
    }
    absolute = QDir::cleanPath(absolute);
    // cleanPath can bring a path down to "/": "/a/.." is refused here.
    if (absolute == u"/" || !absolute.startsWith(u'/'))
        return NameResult::failure(QStringLiteral("The folder template names the root folder."));
    // The trailing "/" is added again, since cleanPath removes it.
    return NameResult::success(absolute + u'/');
}

NameResult CleanedNewFolder(const QString &pathTemplate, const TagFields &tags,
                            const QString &currentFolder)
{
    const NameResult cleaned = CleanName(NewFolder(pathTemplate, tags), true);
    return cleaned.ok() ? ResolveFolder(cleaned.value, currentFolder) : cleaned;
}

NameResult CleanedNewFileName(const QString &nameTemplate, const TagFields &tags)
{
    const NameResult name = CleanName(NewFileName(nameTemplate, tags), false);
    // The template is checked trimmed and in any letter case; otherwise ".mp3" is appended and the
    // name cleaned again, so shortening cuts the stem and keeps ".mp3".
    if (!name.ok() || nameTemplate.trimmed().endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        return name;
    // Cleaned again so that a long name is shortened before the extension.
    return CleanName(name.value + QStringLiteral(".mp3"), false);
}

NameResult CleanedAlbumArtName(const QString &artTemplate, const TagFields &tags)
{
    return CleanName(AlbumArtName(artTemplate, tags), false);
}
