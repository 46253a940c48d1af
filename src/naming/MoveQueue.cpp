#include "naming/MoveQueue.h"

#include "filetable/PathFunctions.h"

#include <QFileInfo>

bool MoveQueue::QueueMove(const QString &from, const QString &to)
{
    if (sameFileKey(from) == sameFileKey(to))
        return false;
    m_moves.append({from, to});
    return true;
}

QList<FileMove> MoveQueue::takeAll()
{
    return std::exchange(m_moves, {});
}

QString MoveQueue::ShortPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return QString();
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    return canonical.endsWith(u'/') ? canonical : canonical + u'/';
}

// Folders are compared by their canonical form; Linux file names are case
// sensitive, so unlike on Windows no letter case is folded.
QString MoveQueue::sameFileKey(const QString &path)
{
    return ShortPath(FolderOf(path)) + FileNameOf(path);
}
