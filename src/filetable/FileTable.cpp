#include "filetable/FileTable.h"

#include <QSet>

#include <algorithm>
#include <new>

FileTable::FileTable(QObject *parent)
    : QObject(parent)
{
}

QString FileTable::duplicateKey(const QString &path)
{
    return path.toLower();
}

bool FileTable::containsPath(const QString &path) const
{
    return m_pathKeys.contains(duplicateKey(path));
}

int FileTable::indexOfId(quint64 id) const
{
    // Ids grow with every append and rows keep their order, so the ids are sorted.
    const auto found = std::lower_bound(m_rows.cbegin(), m_rows.cend(), id,
                                        [](const FileRow &row, quint64 wanted) { return row.id < wanted; });
    return found != m_rows.cend() && found->id == id ? int(found - m_rows.cbegin()) : -1;
}

// Stores one row or nothing: the key and the row go in together.
bool FileTable::store(const QString &path, const TagFields &current)
{
    const QString key = duplicateKey(path);
    if (m_pathKeys.contains(key))
        return false;
    try {
        FileRow row;
        row.id = m_nextId;
        row.path = path;
        row.current = current;
        row.listed = current;
        m_pathKeys.insert(key, 1);
        m_rows.append(std::move(row));
    } catch (const std::bad_alloc &) {
        m_pathKeys.remove(key);
        return false;
    }
    ++m_nextId;
    return true;
}

int FileTable::appendFile(const QString &path, const TagFields &current)
{
    if (containsPath(path))
        return -1;
    const int at = count();
    emit filesAboutToBeAppended(at, at);
    const bool stored = store(path, current);
    emit filesAppended(at, stored ? at : at - 1);
    return stored ? at : -1;
}

int FileTable::appendFiles(const QList<NewFile> &files)
{
    // Announce only the rows that will really be appended, so a view's
    // insert notification matches the rows that arrive.
    QList<const NewFile *> accepted;
    QSet<QString> batchKeys;
    for (const NewFile &file : files) {
        const QString key = duplicateKey(file.path);
        if (m_pathKeys.contains(key) || batchKeys.contains(key))
            continue;
        batchKeys.insert(key);
        accepted.append(&file);
    }
    if (accepted.isEmpty())
        return 0;

    const int first = count();
    emit filesAboutToBeAppended(first, first + int(accepted.size()) - 1);
    int appended = 0;
    for (const NewFile *file : accepted) {
        if (!store(file->path, file->tag))
            break;
        ++appended;
    }
    emit filesAppended(first, first + appended - 1);
    return appended;
}

void FileTable::removeFile(int k)
{
    if (k < 0 || k > lastFile())
        return;
    emit fileAboutToBeRemoved(k);
    const FileRow removed = m_rows.takeAt(k);
    m_pathKeys.remove(duplicateKey(removed.path));
    emit fileRemoved(k, removed.id);
}

void FileTable::clear()
{
    emit aboutToBeCleared();
    m_rows.clear();
    m_pathKeys.clear();
    emit cleared();
}

void FileTable::setCurrentTag(int k, const TagFields &tag)
{
    m_rows[k].current = tag;
    emit rowChanged(k);
}

void FileTable::setNewTag(int k, const TagFields &tag)
{
    m_rows[k].newTag = tag;
    emit rowChanged(k);
}

void FileTable::setNewField(int k, int fieldNumber, const QString &value)
{
    m_rows[k].newTag.setField(fieldNumber, value);
    emit rowChanged(k);
}

void FileTable::setNewExtraField(int k, const QString &name, const QString &value)
{
    m_rows[k].newTag.extra.insert(name, value);
    emit rowChanged(k);
}

void FileTable::setChanged(int k, bool changed)
{
    m_rows[k].changed = changed;
    emit rowChanged(k);
}

void FileTable::setPath(int k, const QString &path)
{
    m_pathKeys.remove(duplicateKey(m_rows[k].path));
    m_rows[k].path = path;
    m_pathKeys.insert(duplicateKey(path), 1);
    emit rowChanged(k);
}
