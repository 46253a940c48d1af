/*
 * Fills a three-column tree with one row per name of ExtraFields::names(), in that order, so a
 * name's index is its row, which itemFor relies on. showValues and showNewTexts set m_filling
 * while they write, so onItemChanged ignores those writes; only a user's edit of the New column or
 * a tick in the Name column becomes a signal.
 */
#include "ui/MoreFieldsList.h"

#include <QHeaderView>
#include <QKeyEvent>

MoreFieldsList::MoreFieldsList(bool withUseCurrent, QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Current"), QStringLiteral("New")});
    header()->setStretchLastSection(true);
    // Every item is flagged editable, but with no triggers only the editItem calls below open an
    // editor, and those always target the New column.
    setEditTriggers(QAbstractItemView::NoEditTriggers); // only the new column is edited, below
    for (const QString &name : ExtraFields::names()) {
        auto *item = new QTreeWidgetItem(this, {name, QString(), QString()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Without this, an item has no check state at all, which useCurrentTicked reads as not
        // ticked.
        if (withUseCurrent)
            item->setCheckState(NameColumn, Qt::Unchecked);
    }
    resizeColumnToContents(NameColumn);
    connect(this, &QTreeWidget::itemChanged, this, &MoreFieldsList::onItemChanged);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { editItem(item, NewColumn); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editItem(item, NewColumn); });
}

QTreeWidgetItem *MoreFieldsList::itemFor(const QString &name) const
{
    const qsizetype row = ExtraFields::names().indexOf(name);
    // A name not in the list gives -1 and so null.
    return row < 0 ? nullptr : topLevelItem(int(row));
}

void MoreFieldsList::showValues(const ExtraFieldMap &current, const ExtraFieldMap &newValues)
{
    m_filling = true;
    for (const QString &name : ExtraFields::names()) {
        // Never null here, since every name comes from the same list.
        QTreeWidgetItem *item = itemFor(name);
        item->setText(CurrentColumn, current.value(name));
        // A field missing from newValues repeats its current value: current "1/2" for a disc field
        // with no new entry shows "1/2" in both columns.
        item->setText(NewColumn, newValues.value(name, current.value(name)));
    }
    m_filling = false;
}

void MoreFieldsList::showNewTexts(const ExtraFieldMap &texts)
{
    m_filling = true;
    for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
        // Keys that name no field are skipped.
        if (QTreeWidgetItem *item = itemFor(text.key()))
            item->setText(NewColumn, text.value());
    }
    m_filling = false;
}

bool MoreFieldsList::useCurrentTicked(const QString &name) const
{
    const QTreeWidgetItem *item = itemFor(name);
    return item && item->data(NameColumn, Qt::CheckStateRole).isValid()
           && item->checkState(NameColumn) == Qt::Checked;
}

QString MoreFieldsList::newText(const QString &name) const
{
    const QTreeWidgetItem *item = itemFor(name);
    return item ? item->text(NewColumn) : QString();
}

void MoreFieldsList::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling)
        return;
    const QString name = item->text(NameColumn);
    // Changes to the Current column emit nothing.
    if (column == NewColumn)
        emit newValueEdited(name, item->text(NewColumn));
    else if (column == NameColumn)
        emit useCurrentClicked(name, item->checkState(NameColumn) == Qt::Checked);
}
