/*
 * Fills one confirmation-list item. Column 0 gets the file name, with the full path as tooltip.
 * Columns 1 to FieldCount each compare the tag to be written with the listed tag and style the
 * cell by whether they differ.
 */
#include "ui/ConfirmRowLook.h"

#include "filetable/FileRow.h"
#include "filetable/PathFunctions.h"

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <QTreeWidget>

namespace ConfirmRowLook {

namespace {

QString currentValueTip(const QString &current)
{
    if (current.isEmpty())
        return QStringLiteral("Now: (empty)");
    return QStringLiteral("Now: ") + current;
}

// A light tint of the selection colour, so that a value that is being
// cleared shows as changed too.
QBrush changedTint(const QTreeWidget *list)
{
    // An item not yet in a tree falls back to the default palette.
    QColor tint = (list ? list->palette() : QPalette()).color(QPalette::Highlight);
    // An alpha of 48 out of 255 keeps the tint light enough for the text to stay readable.
    tint.setAlpha(48);
    return tint;
}

} // namespace

void show(QTreeWidgetItem *item, const FileRow &row)
{
    item->setText(0, FileNameOf(row.path));
    item->setToolTip(0, row.path);
    const QBrush tint = changedTint(item->treeWidget());
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        const QString value = row.newTag.field(field);
        const QString current = row.listed().field(field);
        // An empty new value against a non-empty current one also counts as a change, so a cleared
        // field is marked.
        const bool changes = value != current;
        item->setText(field, value);
        // The font is rebuilt on each call so that a field that stops differing loses its bold.
        QFont font = item->treeWidget() ? item->treeWidget()->font() : QFont();
        font.setBold(changes);
        item->setFont(field, font);
        item->setBackground(field, changes ? tint : QBrush());
        item->setToolTip(field, changes ? currentValueTip(current) : QString());
    }
}

} // namespace ConfirmRowLook
