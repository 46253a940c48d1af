/*
 * Reads one file's tag and appends it as a table row, unless its path is listed already.
 */
#include "filetable/AddFile.h"

#include "filetable/FileTable.h"
#include "filetable/TagFile.h"

bool AddFile(FileTable &table, const QString &path)
{
    if (table.containsPath(path))
        return false;
    const std::optional<TagFields> tag = TagFile::read(path);
    if (!tag)
        return false;
    return table.appendFile(path, *tag) >= 0;
}
