/*
 * Reads and writes the new tags of several table rows at once for the confirmation page. Reading
 * compares each row's value with the first row's and stops at the first difference; writing sets
 * the same text on every listed row through FileTable's setters.
 */
#include "apply/MassTagging.h"

#include "filetable/FileTable.h"

#include <algorithm>
#include <functional>

namespace MassTagging {

QList<int> SelectedConfirmItems(QList<int> selectedRowNumbers)
{
    if (selectedRowNumbers.isEmpty())
        return {0};
    // The by-value copy is sorted in place; duplicates are kept.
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
        // Fields are numbered from 1, so field 1 lands at index 0.
        QString &text = texts[field - 1];
        text = first.field(field);
        for (int row : tableRows) {
            // The exact QString comparison makes "Abba" and "ABBA" differ, giving MultipleValues.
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

namespace {

// The first file's value where every file has exactly that value, else
// MultipleValues.
QString commonValue(const FileTable &table, const QList<int> &tableRows,
                    const std::function<QString(const FileRow &)> &valueOf)
{
    // tableRows must not be empty; ExtraFieldTexts returns early on an empty list.
    const QString first = valueOf(table.row(tableRows.first()));
    for (int row : tableRows) {
        if (valueOf(table.row(row)) != first)
            return MultipleValues;
    }
    return first;
}

} // namespace

ExtraTexts ExtraFieldTexts(const FileTable &table, const QList<int> &tableRows)
{
    ExtraTexts texts;
    if (tableRows.isEmpty())
        return texts;
    for (const QString &name : ExtraFields::names()) {
        texts.current.insert(name, commonValue(table, tableRows, [&name](const FileRow &row) {
            return row.current.extra.value(name);
        }));
        texts.newValues.insert(name, commonValue(table, tableRows, [&name](const FileRow &row) {
            // A field the new tag does not set falls back to the current value: with current "x"
            // and no new value the file compares as "x".
            return row.newTag.extra.value(name, row.current.extra.value(name));
        }));
    }
    return texts;
}

void StoreExtraField(FileTable &table, const QList<int> &tableRows, const QString &name, const QString &text)
{
    for (int row : tableRows)
        table.setNewExtraField(row, name, text);
}

} // namespace MassTagging
