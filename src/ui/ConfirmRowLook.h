#pragma once

struct FileRow;
class QTreeWidgetItem;

// How a row of the confirmation list shows its file: the file's name, then
// the tag that will be written. A value that differs from the tag the file
// has now is shown bold on a light tint of the selection colour (so that a
// value being cleared shows too), and its tooltip gives the value it replaces.
namespace ConfirmRowLook {

void show(QTreeWidgetItem *item, const FileRow &row);

} // namespace ConfirmRowLook
