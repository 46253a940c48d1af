/*
 * Lists the entries of one folder whose raw name bytes do not decode as UTF-8, skipping hidden
 * ones; folders get a trailing "/", regular files need the ".mp3" ending, and the list is sorted
 * ignoring case.
 */
#include "filetable/UndecodableNames.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool isValidUtf8(const QByteArray &name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(name);
    return !utf8.hasError();
}

bool hasMp3Ending(const QByteArray &name)
{
    // The name must be longer than four bytes, so a name that is only ".mp3" is not counted.
    return name.size() > 4 && name.right(4).toLower() == ".mp3";
}

} // namespace

namespace UndecodableNames {

QStringList in(const QString &folder)
{
    QStringList shown;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return shown;
    QString prefix = folder;
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || isValidUtf8(name))
            continue;
        struct stat info;
        // fstatat with the directory's descriptor and the raw name bytes reaches the entry that
        // its decoded name could not; flag 0 follows links.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            shown.append(prefix + QString::fromUtf8(name) + u'/');
        else if (S_ISREG(info.st_mode) && hasMp3Ending(name))
            shown.append(prefix + QString::fromUtf8(name));
    }
    ::closedir(dir);
    shown.sort(Qt::CaseInsensitive);
    return shown;
}

} // namespace UndecodableNames
