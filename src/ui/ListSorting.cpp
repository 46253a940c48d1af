#include "ui/ListSorting.h"

#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>

namespace ListSorting {

void sortOnHeaderClick(QTreeView *view)
{
    QHeaderView *header = view->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The header has turned its arrow (and reversed it on a second click)
    // before it tells of the click.
    QObject::connect(header, &QHeaderView::sectionClicked, view, [view, header] {
        view->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    });
}

void forgetSortOrder(QTreeView *view)
{
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
}

namespace {

// The run of digits (or of other characters) that starts at `from`.
QStringView runAt(QStringView text, qsizetype from)
{
    const bool digits = text[from].isDigit();
    qsizetype end = from;
    while (end < text.size() && text[end].isDigit() == digits)
        ++end;
    return text.mid(from, end - from);
}

// Numbers compare by value: without leading zeros, the shorter is smaller.
int compareNumbers(QStringView left, QStringView right)
{
    while (left.size() > 1 && left.front() == u'0')
        left = left.mid(1);
    while (right.size() > 1 && right.front() == u'0')
        right = right.mid(1);
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

} // namespace

// Compared run by run, so that "Track 9" comes before "Track 10" (the
// collator's numeric mode is not there on every system).
bool naturalLess(const QString &left, const QString &right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        const QStringView leftRun = runAt(left, l);
        const QStringView rightRun = runAt(right, r);
        const bool numbers = leftRun.front().isDigit() && rightRun.front().isDigit();
        const int order = numbers ? compareNumbers(leftRun, rightRun)
                                  : QString::localeAwareCompare(leftRun.toString().toCaseFolded(),
                                                                rightRun.toString().toCaseFolded());
        if (order != 0)
            return order < 0;
        l += leftRun.size();
        r += rightRun.size();
    }
    return left.size() - l < right.size() - r;
}

} // namespace ListSorting

bool NaturalSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return ListSorting::naturalLess(left.data().toString(), right.data().toString());
}

bool NaturalSortItem::operator<(const QTreeWidgetItem &other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return ListSorting::naturalLess(text(column), other.text(column));
}
