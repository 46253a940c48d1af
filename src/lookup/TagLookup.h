#pragma once

#include "lookup/ScriptResult.h"

#include <QString>

class FileTable;
class LookupEngine;
class LookupView;

// Looks up the selected file: the scripts are tried from the selected one
// on, in catalogue order and round to the first, until one reports success.
// Every try loads its script afresh. A failing try adds an entry to the
// error report and shows the "Script Error" box. A found tag is shown in the
// new-tag boxes and stored as the file's new tag, and its album art is
// fetched, unless the file was changed before and the caller does not force
// the new result (then the kept values are shown again). Files no script
// finds carry the mark "! " in the file list.
class TagLookup
{
public:
    static inline const QString notFoundMark = QStringLiteral("! ");

    TagLookup(FileTable &table, LookupEngine &engine, LookupView &view, QString tempFolder);

    // Found or not. A lookup stopped by the user ends at once: no further
    // script is tried, the boxes are emptied and the file keeps its new tag
    // and its mark.
    bool LookupTags(bool forceApply);

    // One found value into the page and into the selected file's new tag;
    // with "Use Current" ticked, the box shows the current value and nothing
    // is stored.
    void ShowNewField(int field, const QString &value);

    // The errors of the latest lookup, each entry ended by the character 0.
    const QString &ErrorReport() const { return m_errorReport; }

    static QString withoutMark(const QString &entry);
    static QString withMark(const QString &entry);

private:
    bool tryScripts(int file);
    void reportScriptError(int file);
    void applyFound(int file, bool forceApply);
    void fetchAlbumArt(int file);
    void markNotFound(int file);

    FileTable &m_table;
    LookupEngine &m_engine;
    LookupView &m_view;
    QString m_tempFolder;
    QString m_errorReport;
    ScriptResult m_result;
};
