#include "apply/Destination.h"

#include "filetable/FileRow.h"
#include "filetable/PathFunctions.h"
#include "naming/NamingTemplates.h"

Destination Destination::of(const FileRow &row, const WizardOptions &options)
{
    Destination destination;
    destination.folder = options.newPath ? CleanedNewFolder(options.pathTemplate, row.newTag, FolderOf(row.path))
                                         : NameResult::success(FolderOf(row.path));
    destination.name = options.newFile ? CleanedNewFileName(options.fileTemplate, row.newTag)
                                       : NameResult::success(FileNameOf(row.path));
    return destination;
}
