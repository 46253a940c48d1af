#pragma once

#include "filetable/TagFields.h"

#include <QString>

// What a lookup of one file needs of the lookup page: the selected file and
// script, the scripts' sources, the current-tag labels, the new-tag boxes
// with their "Use Current" ticks, the entries of the file list (for the
// "! " mark), the script-error box and the status box.
class LookupView
{
public:
    virtual ~LookupView() = default;

    virtual int selectedFile() const = 0;         // file-table row, -1 when none
    virtual int selectedScript() const = 0;       // entry of the script list, -1 when none
    virtual int scriptCount() const = 0;
    virtual QString scriptSource(int row) const = 0; // catalogue row from 1
    virtual QString scriptName(int row) const = 0;   // catalogue row from 1
    virtual QString scriptFileName(int row) const = 0; // "Name.als", catalogue row from 1

    virtual void showCurrentTag(const TagFields &current) = 0;
    // Empties the six new-tag boxes without running their change handler.
    virtual void clearNewTags() = 0;
    virtual bool useCurrentTicked(int field) const = 0;
    // The box shows the current value shown for the field, without running
    // its change handler.
    virtual void showCurrentInNewTag(int field) = 0;
    // The box shows the value, without running its change handler.
    virtual void showNewTagQuietly(int field, const QString &value) = 0;
    // The box takes the value; its change handler runs.
    virtual void setNewTag(int field, const QString &value) = 0;

    // The extra fields: "Use Current" of one field, and the new values the
    // page shows (a field the map lacks shows the file's current value).
    virtual bool useCurrentTicked(const QString &extraField) const = 0;
    virtual void showNewExtraFields(const ExtraFieldMap &newValues) = 0;

    virtual QString fileEntryText(int file) const = 0;
    virtual void setFileEntryText(int file, const QString &text) = 0;

    // The "Script Error" box; returns when the user has closed it.
    virtual void showScriptError(const QString &message) = 0;

    // One line of the wizard's own in the status box.
    virtual void showStatusLine(const QString &line) = 0;
};
