#pragma once

#include <QTreeView>

class QMimeData;

// The report-style file list of page 1. Rows can be selected several at a
// time, and files dragged from a file manager can be dropped on it; what to
// do with a drop is left to whoever listens to filesDropped().
class FileListView : public QTreeView
{
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

signals:
    void filesDropped(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
