#include "lookup/ScriptFolders.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace ScriptFolders {

QString shipped()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/scripts/");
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
