#pragma once

#include <QTreeView>

class NaturalSortProxy;
class QMimeData;

// The report-style file list of page 1. Rows can be selected several at a
// time, and files dragged from a file manager can be dropped on it; what to
// do with a drop is left to whoever listens to filesDropped(). A click on a
// column header sorts the rows (see ListSorting); the rows of the model set
// stay in the file table's order underneath.
class FileListView : public QTreeView
{
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    // Shows `model` (one row per file-table row) through a sorting proxy.
    void setModel(QAbstractItemModel *model) override;

    // The file-table rows of the selected rows, in no particular order.
    QList<int> selectedTableRows() const;

signals:
    void filesDropped(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    NaturalSortProxy *m_sorted = nullptr;
};
