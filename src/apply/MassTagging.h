#pragma once

#include "filetable/ExtraFields.h"

#include <QList>
#include <QString>

#include <array>

class FileTable;

// Editing the new tag of several files at once on the confirmation page.
namespace MassTagging {

// What a box shows for a field whose value differs between the selected files.
inline const QString MultipleValues = QStringLiteral("(multiple values)");

// The row numbers (from 1) of the selected rows in ascending order; the
// single value 0 when no row is selected.
QList<int> SelectedConfirmItems(QList<int> selectedRowNumbers);

// The texts of the six new-tag boxes (fields 1 to 6 at [0] to [5]) for the
// files of table rows `tableRows`, first selected first: the first file's
// value where every file has exactly that value (letter case counts), else
// MultipleValues. Empty texts for an empty list.
std::array<QString, 6> BoxTexts(const FileTable &table, const QList<int> &tableRows);

// An edit of the box of `field` (1 to 6): its whole text becomes that field
// of the new tag of every file in `tableRows`. The other fields stay.
void StoreField(FileTable &table, const QList<int> &tableRows, int field, const QString &text);

// The same for the extra fields, current and new values: by name, the text
// the "More fields" list shows. A file's new value of a field its new tag
// does not name is its current value (the file keeps it).
struct ExtraTexts
{
    ExtraFieldMap current;
    ExtraFieldMap newValues;
};
ExtraTexts ExtraFieldTexts(const FileTable &table, const QList<int> &tableRows);

// An edit of an extra field's new value for every file in `tableRows`.
void StoreExtraField(FileTable &table, const QList<int> &tableRows, const QString &name, const QString &text);

} // namespace MassTagging
