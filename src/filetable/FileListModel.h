#pragma once

#include <QAbstractTableModel>

class FileTable;

// The page-1 file list (lvFiles) over the file table: one row per table row,
// columns "Filename", "Artist", "Album", "Title", "Track", "Genre", "Year".
// It shows the tag as listed at add time and never the later current tag.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FilenameColumn = 0 }; // columns 1..6 are the tag fields by number
    static constexpr int ColumnCount = 7;
    // Qt::UserRole gives the row's stable FileRow::id.
    static constexpr int RowIdRole = Qt::UserRole;

    explicit FileListModel(FileTable *table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    FileTable *m_table;
};
