/*
 * Derives the link folder from the path template and turns the link text into an absolute folder
 * ending in "/".
 */
#include "apply/LinkFolder.h"

#include <QDir>

QString LinkFolderText(const QString &pathTemplate)
{
    const qsizetype percent = pathTemplate.indexOf(u'%');
    const QString fixedPart = percent < 0 ? pathTemplate : pathTemplate.left(percent);
    const qsizetype slash = fixedPart.lastIndexOf(u'/');
    // "Music%artist%" has the fixed part "Music" with no slash, so it gives an empty text.
    return slash < 0 ? QString() : fixedPart.left(slash + 1);
}

QString LinkFolderToOpen(const QString &linkText, const QString &baseFolder)
{
    if (linkText.isEmpty())
        return {};
    QString folder = linkText;
    if (folder == u"~" || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (!folder.startsWith(u'/'))
        folder = baseFolder + u'/' + folder;
    folder = QDir::cleanPath(folder);
    // cleanPath drops a trailing "/", so one is added back.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
