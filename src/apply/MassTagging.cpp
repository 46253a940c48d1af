#include "apply/MassTagging.h"

#include "filetable/FileTable.h"

#include <algorithm>

namespace MassTagging {

QList<int> SelectedConfirmItems(QList<int> selectedRowNumbers)
{
    if (selectedRowNumbers.isEmpty())
        return {0};
    std::sort(selectedRowNumbers.begin(), selectedRowNumbers.end());
    return selectedRowNumbers;
}

std::array<QString, 6> BoxTexts(const FileTable &table, const QList<int> &tableRows)
{
    std::array<QString, 6> texts;
    if (tableRows.isEmpty())
        return texts;
    const TagFields &first = table.row(tableRows.first()).newTag;
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        QString &text = texts[field - 1];
        text = first.field(field);
        for (int row : tableRows) {
            if (table.row(row).newTag.field(field) != text) {
                text = MultipleValues;
                break;
            }
        }
    }
    return texts;
}

void StoreField(FileTable &table, const QList<int> &tableRows, int field, const QString &text)
{
    for (int row : tableRows)
        table.setNewField(row, field, text);
}

} // namespace MassTagging
