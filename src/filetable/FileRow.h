#pragma once

#include "filetable/TagFields.h"

#include <QString>

#include <memory>

// One row of the file table.
struct FileRow
{
    // Given by the table when the row is appended; never reused within a run,
    // so data kept elsewhere (such as downloaded pictures) can follow a file
    // while rows before it are removed.
    quint64 id = 0;

    QString path;        // full path as it was added
    TagFields current;   // tag read from the file; refinement may overwrite it
    bool changed = false; // a new tag has been found or edited
    TagFields newTag;    // the tag to write

    // The tag as read at add time, as the file list shows it; never changes.
    const TagFields &listed() const { return listedBeforeRefinement ? *listedBeforeRefinement : current; }

    // Set only once refinement has changed the current tag: until then the
    // listed tag is the current one, and a row of a large table keeps no copy.
    std::shared_ptr<const TagFields> listedBeforeRefinement;
};
