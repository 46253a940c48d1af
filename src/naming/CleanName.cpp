/*
 * Turns template output into a usable file or folder name. Forbidden characters become spaces,
 * spaces are trimmed, a result naming nothing fails, and each name is fitted to a byte limit. A
 * path keeps its leading root untouched and keeps '/' as a separator; a file name may not contain
 * it.
 */
#include "naming/CleanName.h"

#include "naming/NameFitting.h"
#include "naming/Spaces.h"

#include <QStringList>

namespace {

const QString ForbiddenCharacters = QStringLiteral(":*?\"<>|\\");

QString replacedForbidden(QString text, bool isPath)
{
    for (QChar &c : text) {
        if (IsForbiddenNameCharacter(c, isPath))
            c = u' ';
    }
    return text;
}

bool namesAFolder(const QString &path)
{
    // True when any part between slashes has more than spaces, so "/ /" fails while "a//b" passes.
    const QStringList names = path.split(u'/');
    return std::any_of(names.begin(), names.end(),
                       [](const QString &name) { return !TrimmedSpaces(name).isEmpty(); });
}

QString withShortenedFolderNames(const QString &path)
{
    QStringList names = path.split(u'/');
    for (QString &name : names)
        name = FitToByteLimit(name, false);
    return names.join(u'/');
}

NameResult cleanPath(const QString &text)
{
    const QString root = PathRoot(text);
    const QString path = TrimmedSpaces(root + replacedForbidden(text.mid(root.size()), true)).toString();
    if (!namesAFolder(path))
        return NameResult::failure(QStringLiteral("The folder template gives no folder name."));
    return NameResult::success(withShortenedFolderNames(path));
}

NameResult cleanFileName(const QString &text)
{
    const QString name = TrimmedSpaces(replacedForbidden(text, false)).toString();
    // "." and ".." name no file of their own, so they fail like an empty name.
    if (name.isEmpty() || name == u"." || name == u"..")
        return NameResult::failure(QStringLiteral("The name template gives no file name."));
    return NameResult::success(FitToByteLimit(name, true));
}

} // namespace

QString PathRoot(const QString &path)
{
    for (const char *root : {"/", "~/", "./", "../"}) {
        if (path.startsWith(QLatin1String(root)))
            return QLatin1String(root);
    }
    return QString();
}

bool IsForbiddenNameCharacter(QChar c, bool isPath)
{
    // Control characters below 0x20 are forbidden in paths and in file names alike.
    if (c.unicode() < 0x20)
        return true;
    if (c == u'/')
        return !isPath;
    return ForbiddenCharacters.contains(c);
}

NameResult CleanName(const QString &text, bool isPath)
{
    return isPath ? cleanPath(text) : cleanFileName(text);
}
