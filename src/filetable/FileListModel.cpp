/*
 * Presents the file table to Qt views as a flat table of rows by columns, with no child items.
 * Each append, removal or clear signal of the table is relayed to the matching begin and end call
 * of QAbstractTableModel, so a view's notifications line up with the table's own changes. Cells
 * are read straight from the table's rows: the filename column comes from the path, and the other
 * columns come from the tag as it was listed.
 */
#include "filetable/FileListModel.h"

#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"

FileListModel::FileListModel(FileTable *table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    // The announced range is passed on unchanged as the rows to be inserted, so views see exactly
    // the first and last indices the table promised.
    connect(table, &FileTable::filesAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(table, &FileTable::filesAppended, this, [this](int first, int last) {
        endInsertRows();
        // Only when memory ran out part-way were fewer rows stored than announced.
        if (last + 1 != m_table->count()) {
            beginResetModel();
            endResetModel();
        }
    });
    connect(table, &FileTable::fileAboutToBeRemoved, this,
            [this](int k) { beginRemoveRows({}, k, k); });
    connect(table, &FileTable::fileRemoved, this, [this] { endRemoveRows(); });
    connect(table, &FileTable::aboutToBeCleared, this, [this] { beginResetModel(); });
    connect(table, &FileTable::cleared, this, [this] { endResetModel(); });
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no rows beneath it.
    return parent.isValid() ? 0 : m_table->count();
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Guards against an index that a view still holds for a row that has since been removed.
    if (!index.isValid() || index.row() >= m_table->count())
        return {};
    const FileRow &row = m_table->row(index.row());
    // The id is returned for every column and before the role filter, so a row can be identified
    // from any of its cells.
    if (role == RowIdRole)
        return row.id;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // The filename cell shows a shortened form of the path, and its tooltip shows the full path as
    // it was added.
    if (index.column() == FilenameColumn)
        return role == Qt::ToolTipRole ? row.path : FileNameOf(row.path);
    // Columns 1 to 6 are passed on as tag field numbers.
    return row.listed().field(index.column());
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const titles[ColumnCount] = {
        "Filename", "Artist", "Album", "Title", "Track", "Genre", "Year"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(titles[section]);
}
