#pragma once

#include "lookup/ScriptResult.h"

#include <QString>

struct FileRow;
namespace vbs {
class Variant;
}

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
//
// A script may read the file's current tag through CScript.CurrentTag. Extra
// fields a script gives go into the new tag like the six; names that are
// no field get a status line.
//
// The status box names each script as it starts. A script gets a time limit
// per file (its GetTagInfo and its GetAlbumCoverURL): past it the script is
// stopped, a status line says so and the next script is tried.
class TagLookup
{
public:
    static inline const QString notFoundMark = QStringLiteral("! ");

    static constexpr int defaultTimeLimitSeconds = 60;

    TagLookup(FileTable &table, LookupEngine &engine, LookupView &view, QString tempFolder);

    void setTimeLimitSeconds(int seconds) { m_timeLimitSeconds = seconds; }

    // Found or not. A lookup stopped by the user ends at once: no further
    // script is tried, the boxes show the file's kept new tag (empty when it
    // has none) and the file keeps its new tag, its picture and its mark.
    bool LookupTags(bool forceApply);

    // Stops the running lookup (see LookupTags); wasStopped() tells until
    // the next lookup starts.
    void stop();
    bool wasStopped() const { return m_stopped; }

    // One found value into the page and into the selected file's new tag;
    // with "Use Current" ticked, the current value takes its place in both.
    void ShowNewField(int field, const QString &value);
    // The same for the extra fields a script gave.
    void ShowNewExtraFields(const ExtraFieldMap &values);

    // The errors of the latest lookup, each entry ended by the character 0.
    const QString &ErrorReport() const { return m_errorReport; }

    static QString withoutMark(const QString &entry);
    static QString withMark(const QString &entry);

private:
    bool tryScripts(int file);
    bool runScript(int row, const FileRow &target, vbs::Variant *result);
    bool timedOut(int row);
    void showKeptNewTag(int file);
    void reportScriptError(int file, int row);
    void applyFound(int file, bool forceApply);
    void fetchAlbumArt(int file);
    void markNotFound(int file);
    void reportUnknownFields(int row);

    FileTable &m_table;
    LookupEngine &m_engine;
    LookupView &m_view;
    QString m_tempFolder;
    QString m_errorReport;
    ScriptResult m_result;
    int m_timeLimitSeconds = defaultTimeLimitSeconds;
    bool m_timedOut = false;
    bool m_stopped = false;
};
