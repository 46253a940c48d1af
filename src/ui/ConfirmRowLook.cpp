#include "ui/ConfirmRowLook.h"

#include "filetable/FileRow.h"
#include "filetable/PathFunctions.h"

#include <QFont>
#include <QTreeWidget>

namespace ConfirmRowLook {

namespace {

QString currentValueTip(const QString &current)
{
    if (current.isEmpty())
        return QStringLiteral("Now: (empty)");
    return QStringLiteral("Now: ") + current;
}

} // namespace

void show(QTreeWidgetItem *item, const FileRow &row)
{
    item->setText(0, FileNameOf(row.path));
    item->setToolTip(0, row.path);
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        const QString value = row.newTag.field(field);
        const QString current = row.listed.field(field);
        const bool changes = value != current;
        item->setText(field, value);
        QFont font = item->treeWidget() ? item->treeWidget()->font() : QFont();
        font.setBold(changes);
        item->setFont(field, font);
        item->setToolTip(field, changes ? currentValueTip(current) : QString());
    }
}

} // namespace ConfirmRowLook
