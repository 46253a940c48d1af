#pragma once

#include <QSortFilterProxyModel>
#include <QTreeWidgetItem>

class QTreeView;

// Sorting of the report-style lists by a click on a column header: a click
// sorts by that column, a second click on it reverses the order. Texts
// compare as people read them: without regard to case, and numbers by value
// ("2" before "10"). The selection stays on the same rows.
namespace ListSorting {

// Shows the sort arrow in `view`'s header and sorts when a header is clicked.
// Until the first click the rows stay in the order they were added.
void sortOnHeaderClick(QTreeView *view);

// Back to the order the rows were added in, without a sort arrow.
void forgetSortOrder(QTreeView *view);

bool naturalLess(const QString &left, const QString &right);

} // namespace ListSorting

// A model view sorted in the natural order (page 1's file list).
class NaturalSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

// A list row sorted in the natural order (page 4's confirmation list).
class NaturalSortItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override;
};
