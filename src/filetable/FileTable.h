#pragma once

#include "filetable/FileRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The one store of per-file data for the whole run. Rows are appended at the
// end or removed by index; nothing inserts or sorts. Row indices are plain
// ints, so the table holds as many files as memory allows.
//
// The table never holds two paths that differ only in letter case.
class FileTable : public QObject
{
    Q_OBJECT

public:
    // A file ready to be appended: its path and the tag read from it.
    struct NewFile
    {
        QString path;
        TagFields tag;
    };

    explicit FileTable(QObject *parent = nullptr);

    int lastFile() const { return int(m_rows.size()) - 1; } // -1 when empty
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    const FileRow &row(int k) const { return m_rows.at(k); }
    const QList<FileRow> &rows() const { return m_rows; }

    // Case-insensitive (Unicode lower-casing) test against every listed path.
    bool containsPath(const QString &path) const;
    int indexOfId(quint64 id) const; // -1 when no row has that id

    // Appends one whole row (Changed false, new tag empty, listed = current).
    // Returns its index, or -1 when the path is already listed or the row could
    // not be stored; then the table is unchanged.
    int appendFile(const QString &path, const TagFields &current);
    // Appends in order, passing over listed paths (also repeats within the
    // batch); returns how many rows were appended.
    int appendFiles(const QList<NewFile> &files);

    // Removes row k (0 <= k <= lastFile()); later rows move down by one.
    void removeFile(int k);
    // Back to the empty table.
    void clear();

    void setCurrentTag(int k, const TagFields &tag);
    void setNewTag(int k, const TagFields &tag);
    void setNewField(int k, int fieldNumber, const QString &value);
    void setNewExtraField(int k, const QString &name, const QString &value);
    void setChanged(int k, bool changed);
    // The file of row k now lives at `path` (it was moved or renamed).
    void setPath(int k, const QString &path);

signals:
    void filesAboutToBeAppended(int first, int last);
    void filesAppended(int first, int last);
    void fileAboutToBeRemoved(int k);
    // Emitted after removal: rows that were k+1..lastFile()+1 are now k..lastFile().
    void fileRemoved(int k, quint64 id);
    void aboutToBeCleared();
    void cleared();
    // Current tag, new tag or Changed of row k changed.
    void rowChanged(int k);

private:
    static size_t duplicateKey(const QString &lowerCasedPath);
    bool listsPath(const QString &lowerCasedPath) const;
    void forgetPath(const FileRow &row);
    bool store(const QString &path, const TagFields &current);

    QList<FileRow> m_rows;
    // Hash of the lower-cased path -> ids of the rows whose paths have it.
    // Only the hash is kept: a hit is confirmed against the row's own path.
    QMultiHash<size_t, quint64> m_pathKeys;
    quint64 m_nextId = 1;
};
