#pragma once

#include "app/WizardOptions.h"
#include "filetable/TagFields.h"
#include "naming/NameResult.h"

struct FileRow;

// Where the apply run puts a file: its new folder (ending with "/") and name
// from the templates of page 5, or its present ones where the option to
// change them is off. Either can fail, with the reason.
struct Destination
{
    NameResult folder;
    NameResult name;

    static Destination of(const FileRow &row, const WizardOptions &options);
    static TagFields tagForNames(const FileRow &row);
};
