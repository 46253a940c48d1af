#include "apply/Destination.h"

#include "filetable/FileRow.h"
#include "filetable/PathFunctions.h"
#include "naming/NamingTemplates.h"

// The tag the templates name a file by: its new tag, with the extra fields
// it leaves as they are taken from the file's current tag.
TagFields Destination::tagForNames(const FileRow &row)
{
    TagFields tag = row.newTag;
    for (auto field = row.current.extra.cbegin(); field != row.current.extra.cend(); ++field) {
        if (!tag.extra.contains(field.key()))
            tag.extra.insert(field.key(), field.value());
    }
    return tag;
}

Destination Destination::of(const FileRow &row, const WizardOptions &options)
{
    const TagFields named = tagForNames(row);
    Destination destination;
    destination.folder = options.newPath ? CleanedNewFolder(options.pathTemplate, named, FolderOf(row.path))
                                         : NameResult::success(FolderOf(row.path));
    destination.name = options.newFile ? CleanedNewFileName(options.fileTemplate, named)
                                       : NameResult::success(FileNameOf(row.path));
    return destination;
}
