/*
 * Works out the two folders lookup scripts are read from, each ending in "/": the shipped one,
 * chosen by whether a "scripts" folder exists beside the program, and the user's writable data
 * folder.
 */
#include "lookup/ScriptFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ScriptFolders {

QString shipped()
{
    return shippedFor(QCoreApplication::applicationDirPath());
}

QString shippedFor(const QString &programFolder)
{
    const QString beside = programFolder + QStringLiteral("/scripts/");
    if (QFileInfo(beside).isDir())
        return beside;
    // QDir::cleanPath folds the ".." step and drops any trailing slash, so the slash is appended
    // after it.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/vodovev/scripts"))
           + QLatin1Char('/');
}

QString perUser()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/scripts/");
}

QStringList all()
{
    return {shipped(), perUser()};
}

} // namespace ScriptFolders
