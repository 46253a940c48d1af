#include "filetable/FileTable.h"

#include <QSet>

#include <algorithm>
#include <new>

FileTable::FileTable(QObject *parent)
    : QObject(parent)
{
}

namespace {

// A copy of the text in a block of its own, exactly as long as the text.
// Tags are read on a worker thread into strings that may have room to spare;
// kept as they are, they would pin that thread's heap, interleaved with the
// file buffers it has freed, for as long as the file is listed.
QString compactCopy(const QString &text)
{
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

TagFields compactCopy(const TagFields &tag)
{
    TagFields copy;
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        copy.setField(field, compactCopy(tag.field(field)));
    for (auto extra = tag.extra.cbegin(); extra != tag.extra.cend(); ++extra)
        copy.extra.insert(compactCopy(extra.key()), compactCopy(extra.value()));
    return copy;
}

} // namespace

size_t FileTable::duplicateKey(const QString &lowerCasedPath)
{
    return qHash(lowerCasedPath);
}

bool FileTable::listsPath(const QString &lowerCasedPath) const
{
    const size_t key = duplicateKey(lowerCasedPath);
    for (auto it = m_pathKeys.constFind(key); it != m_pathKeys.cend() && it.key() == key; ++it) {
        const int k = indexOfId(it.value());
        if (k >= 0 && m_rows.at(k).path.toLower() == lowerCasedPath)
            return true;
    }
    return false;
}

bool FileTable::containsPath(const QString &path) const
{
    return listsPath(path.toLower());
}

void FileTable::forgetPath(const FileRow &row)
{
    m_pathKeys.remove(duplicateKey(row.path.toLower()), row.id);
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
    const QString lowerCased = path.toLower();
    if (listsPath(lowerCased))
        return false;
    const size_t key = duplicateKey(lowerCased);
    try {
        FileRow row;
        row.id = m_nextId;
        row.path = compactCopy(path);
        row.current = compactCopy(current);
        m_pathKeys.insert(key, row.id);
        m_rows.append(std::move(row));
    } catch (const std::bad_alloc &) {
        m_pathKeys.remove(key, m_nextId);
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
    QSet<QString> batchPaths;
    for (const NewFile &file : files) {
        QString lowerCased = file.path.toLower();
        if (batchPaths.contains(lowerCased) || listsPath(lowerCased))
            continue;
        batchPaths.insert(std::move(lowerCased));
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
    forgetPath(removed);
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
    FileRow &row = m_rows[k];
    if (!row.listedBeforeRefinement && tag != row.current)
        row.listedBeforeRefinement = std::make_shared<const TagFields>(row.current);
    row.current = tag;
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
    forgetPath(m_rows[k]);
    m_rows[k].path = path;
    m_pathKeys.insert(duplicateKey(path.toLower()), m_rows[k].id);
    emit rowChanged(k);
}
