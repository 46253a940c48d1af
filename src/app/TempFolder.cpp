/*
 * Creates and later clears the per-run folder for downloaded album art. create() first tries the
 * folder named after TEMP and the process id, and falls back to a fresh folder under the system
 * temporary path. An empty path marks a folder that could not be made: exists() is then false and
 * removeWithPictures() does nothing.
 */
#include "app/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TempFolder::TempFolder(const QString &path)
    : m_path(path)
{
}

TempFolder TempFolder::create()
{
    return create(qEnvironmentVariable("TEMP"), QCoreApplication::applicationPid());
}

TempFolder TempFolder::create(const QString &tempVariable, qint64 processId)
{
    const QString preferred = preferredPath(tempVariable, processId);
    // chopped(1) drops the trailing "/", so "/tmp/1A2B/" gives the parent "/tmp". mkdir makes only
    // that last level, and a folder already there is never reused.
    const QFileInfo parent(QFileInfo(preferred.chopped(1)).path());
    if (parent.isDir() && !QFileInfo::exists(preferred) && QDir().mkdir(preferred))
        return TempFolder(preferred);
    return TempFolder(makeFallbackFolder());
}

QString TempFolder::preferredPath(const QString &tempVariable, qint64 processId)
{
    const QString parent = tempVariable.isEmpty() ? QDir::tempPath() : tempVariable;
    // For example, process id 6699 gives "<parent>/1A2B/".
    return parent + QLatin1Char('/') + QString::number(processId, 16).toUpper()
           + QLatin1Char('/');
}

QString TempFolder::makeFallbackFolder()
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vodovev-XXXXXX"));
    if (!folder.isValid())
        return QString();
    // Otherwise the QTemporaryDir destructor would delete the folder as soon as this function
    // returns.
    folder.setAutoRemove(false);
    return folder.path() + QLatin1Char('/');
}

bool TempFolder::exists() const
{
    return !m_path.isEmpty() && QFileInfo(m_path).isDir();
}

void TempFolder::removeWithPictures() const
{
    if (m_path.isEmpty())
        return;
    QDir folder(m_path);
    const QStringList pictures =
        folder.entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : pictures)
        folder.remove(name);
    // Fails and leaves the folder when any other file remains in it.
    QDir().rmdir(m_path);
}
