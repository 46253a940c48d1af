/*
 * Sets up a read-only, multi-row-select list that accepts only drops carrying URLs. Any model is
 * shown through a single NaturalSortProxy, created on the first setModel call.
 */
#include "ui/FileListView.h"

#include "ui/FileColumns.h"
#include "ui/ListSorting.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>

FileListView::FileListView(QWidget *parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void FileListView::setModel(QAbstractItemModel *model)
{
    // Later calls only swap the proxy's source, so header-click sorting is connected just once.
    const bool first = !m_sorted;
    if (first)
        m_sorted = new NaturalSortProxy(this);
    m_sorted->setSourceModel(model);
    QTreeView::setModel(m_sorted);
    if (first)
        ListSorting::sortOnHeaderClick(this);
    // Widths are applied again on every call.
    FileColumns::applyWidths(header());
}

QList<int> FileListView::selectedTableRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(m_sorted->mapToSource(index).row());
    return rows;
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Both enter and move have to accept for the view to offer the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is accepted before the signal, and what to add is left to the listener.
    emit filesDropped(event->mimeData());
}
