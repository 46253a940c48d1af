/*
 * Splits "/"-separated paths into folder and file name, and checks extensions by their last four
 * characters.
 */
#include "filetable/PathFunctions.h"

#include <QFileInfo>

namespace {

const QChar Separator = u'/';

// Only the space character is trimmed, not other white space.
QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString FolderOf(const QString &path)
{
    const qsizetype at = path.lastIndexOf(Separator);
    // The trailing "/" is kept: "a/b.mp3" gives "a/".
    return at < 0 ? QString() : path.left(at + 1);
}

QString FileNameOf(const QString &path)
{
    const qsizetype at = path.lastIndexOf(Separator);
    // A bare name with no "/" gives an empty result, not the name.
    return at < 0 ? QString() : trimSpaces(path.mid(at + 1));
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString FileExt4(const QString &name)
{
    // "mp3" gives empty; "x.mp3" gives ".mp3".
    return name.size() > 3 ? name.right(4) : QString();
}

bool HasMp3Extension(const QString &path)
{
    return FileExt4(path).toLower() == QLatin1String(".mp3");
}
