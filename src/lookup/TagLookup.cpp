/*
 * Runs one lookup for the selected file. LookupTags resets the error report and the stop flag,
 * then tryScripts goes round the scripts, each try running through runScript under a TimeLimit. A
 * found result is held in m_result until applyFound writes it into the new-tag boxes and the file
 * table. m_stopped and m_timedOut are set from outside the call chain, by stop() and by the timer,
 * and are checked after each script returns. ShowNewField and ShowNewExtraFields also serve
 * outside callers.
 */
#include "lookup/TagLookup.h"

#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "lookup/AlbumArtDownload.h"
#include "lookup/CurrentTagValues.h"
#include "lookup/LookupEngine.h"
#include "lookup/LookupView.h"
#include "lookup/LookupStatusTexts.h"
#include "lookup/ScriptErrorText.h"

#include "scripthost/CScript.h"

#include <QFile>
#include <QTimer>

namespace {

// Stops the engine's script when `seconds` have passed while it lives, and
// tells so through `timedOut`; the waits of a running script let the timer
// fire.
class TimeLimit
{
public:
    // The lambda keeps references to engine and timedOut, so both must outlive this object; the
    // timer dies with it, which ends the limit when the scope closes.
    TimeLimit(int seconds, LookupEngine &engine, bool &timedOut)
    {
        // Reset here, so a flag left by an earlier try does not count for this one.
        timedOut = false;
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [&engine, &timedOut] {
            timedOut = true;
            engine.requestStop();
        });
        m_timer.start(std::chrono::seconds(seconds));
    }

private:
    QTimer m_timer;
};

} // namespace

TagLookup::TagLookup(FileTable &table, LookupEngine &engine, LookupView &view, QString tempFolder)
    : m_table(table)
    , m_engine(engine)
    , m_view(view)
    , m_tempFolder(std::move(tempFolder))
{
}

bool TagLookup::LookupTags(bool forceApply)
{
    // An index outside the table returns false before anything on the page or in the report is
    // touched.
    const int file = m_view.selectedFile();
    if (file < 0 || file > m_table.lastFile())
        return false;
    m_view.showCurrentTag(m_table.row(file).current);
    m_errorReport.clear();
    // Cleared only here, so wasStopped() keeps telling of the previous lookup until a new one
    // starts.
    m_stopped = false;

    const bool found = tryScripts(file);
    m_view.clearNewTags();
    if (m_stopped) {
        showKeptNewTag(file);
        return false;
    }

    if (!found) {
        markNotFound(file);
        return false;
    }
    applyFound(file, forceApply);
    if (m_stopped) // during the picture's address or download
        m_view.showStatusLine(LookupStatusTexts::stopped);
    return true;
}

bool TagLookup::tryScripts(int file)
{
    const int count = m_view.scriptCount();
    // Script rows count from 1; any value below 1 falls back to the first row.
    int row = m_view.selectedScript() + 1;
    if (row < 1)
        row = 1;
    for (int tries = 0; tries < count; ++tries) {
        // A copy: the page's own handlers may run while the script waits.
        const FileRow target = m_table.row(file);
        // Cleared per try, so a found result can only come from the script just run.
        m_result = ScriptResult();
        vbs::Variant result;
        const bool ran = runScript(row, target, &result);
        // A stop ends the loop before this try's error or result is looked at.
        if (m_stopped)
            return false;
        // Checked before `ran`, so a try cut off by the time limit is not reported as a script
        // error.
        if (timedOut(row)) {
            // Passed over like a script that found nothing.
        } else if (!ran) {
            reportScriptError(file, row);
        } else {
            m_result = ScriptResult::read(result);
            if (m_result.found) {
                reportUnknownFields(row);
                return true;
            }
        }
        // Wraps round: with 3 scripts, starting at row 2 gives the order 2, 3, 1, each script at
        // most once.
        row = row % count + 1;
    }
    return false;
}

bool TagLookup::runScript(int row, const FileRow &target, vbs::Variant *result)
{
    m_view.showStatusLine(LookupStatusTexts::running(m_view.scriptName(row), FileNameOf(target.path)));
    // The limit covers both loading and GetTagInfo and ends when runScript returns.
    const TimeLimit limit(m_timeLimitSeconds, m_engine, m_timedOut);
    m_engine.cscript().setCurrentTag(CurrentTagValues::of(target.current));
    // A load that fails skips GetTagInfo; either failure makes the try count as not run.
    return m_engine.LoadScript(m_view.scriptSource(row))
           && m_engine.GetTagInfo(target.path, target.current.artist, target.current.album,
                                  target.current.title, result);
}

// After a time-out the engine is made ready again, so that the stop does
// not carry over to what comes next.
bool TagLookup::timedOut(int row)
{
    if (!m_timedOut)
        return false;
    m_engine.InitScriptEngine();
    m_view.showStatusLine(LookupStatusTexts::timedOut(m_view.scriptName(row), m_timeLimitSeconds));
    return true;
}

void TagLookup::reportUnknownFields(int row)
{
    for (const QString &name : m_result.unknownNames)
        m_view.showStatusLine(LookupStatusTexts::unknownField(m_view.scriptName(row), name));
}

void TagLookup::stop()
{
    m_stopped = true;
    m_engine.requestStop();
}

void TagLookup::showKeptNewTag(int file)
{
    m_view.showStatusLine(LookupStatusTexts::stopped);
    const FileRow &row = m_table.row(file);
    // An unchanged file has no kept new tag, so the boxes stay as clearNewTags left them.
    if (!row.changed)
        return;
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        m_view.showNewTagQuietly(field, row.newTag.field(field));
    m_view.showNewExtraFields(row.newTag.extra);
}

void TagLookup::reportScriptError(int file, int row)
{
    const vbs::ErrorInfo error = m_engine.lastError();
    const QString script = m_view.scriptFileName(row);
    const QString path = m_table.row(file).path;
    // Entries pile up over all the scripts of one lookup; LookupTags clears the report at the
    // start.
    m_errorReport += ScriptErrorText::reportEntry(error, script, path);
    m_view.showScriptError(ScriptErrorText::boxMessage(error, script, path));
}

void TagLookup::applyFound(int file, bool forceApply)
{
    const QString entry = m_view.fileEntryText(file);
    // A file found now loses the mark an earlier failed lookup gave it.
    if (entry.startsWith(notFoundMark))
        m_view.setFileEntryText(file, withoutMark(entry));

    // A file changed earlier keeps its new tag unless forceApply: the kept values go through
    // ShowNewField again, which writes them back to the table, and no album art is fetched.
    if (m_table.row(file).changed && !forceApply) {
        // A copy, as ShowNewField writes this same row's new tag while the loop reads it.
        const TagFields kept = m_table.row(file).newTag;
        for (int field = 1; field <= TagFields::FieldCount; ++field)
            ShowNewField(field, kept.field(field));
        ShowNewExtraFields(kept.extra);
        return;
    }
    fetchAlbumArt(file);
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        // Fields the script left as nothing keep the file's stored new value.
        if (const std::optional<QString> &value = m_result.field(field))
            ShowNewField(field, *value);
    }
    ShowNewExtraFields(m_result.extra);
}

// The picture belongs to the match just applied: an earlier match's picture
// goes first, whether or not the new match brings one.
void TagLookup::fetchAlbumArt(int file)
{
    const QString picture = AlbumArtFiles::pathFor(m_tempFolder, file);
    QFile::remove(picture);
    QString address;
    {
        const TimeLimit limit(m_timeLimitSeconds, m_engine, m_timedOut);
        address = m_engine.GetAlbumCoverURL();
    }
    // GetAlbumCoverURL can be cut off by the limit just as GetTagInfo can, so the engine is made
    // ready again here too.
    if (m_timedOut)
        m_engine.InitScriptEngine();
    if (address.isEmpty() || m_engine.stopRequested())
        return;
    AlbumArtDownload::fetchInto(m_engine.net(), m_engine.client(), address, picture);
}

void TagLookup::markNotFound(int file)
{
    const QString entry = m_view.fileEntryText(file);
    // Checked so that a file failing again does not get the mark twice.
    if (!entry.startsWith(notFoundMark))
        m_view.setFileEntryText(file, withMark(entry));
}

void TagLookup::ShowNewField(int field, const QString &value)
{
    const int file = m_view.selectedFile();
    // With no valid selection the page is still updated but the table is not.
    const bool known = file >= 0 && file <= m_table.lastFile();
    QString shown = value;
    if (m_view.useCurrentTicked(field)) {
        m_view.showCurrentInNewTag(field);
        if (!known)
            return;
        // With Use Current ticked, the table gets the file's current value, not the script's.
        shown = m_table.row(file).current.field(field);
    } else {
        m_view.setNewTag(field, value);
        if (!known)
            return;
    }
    m_table.setNewField(file, field, shown);
    m_table.setChanged(file, true);
}

void TagLookup::ShowNewExtraFields(const ExtraFieldMap &values)
{
    const int file = m_view.selectedFile();
    if (file < 0 || file > m_table.lastFile()) {
        m_view.showNewExtraFields(values);
        return;
    }
    for (auto field = values.cbegin(); field != values.cend(); ++field) {
        const QString &name = field.key();
        const bool useCurrent = m_view.useCurrentTicked(name);
        m_table.setNewExtraField(file, name, useCurrent ? m_table.row(file).current.extra.value(name) : field.value());
    }
    // An empty map leaves the changed flag as it was.
    if (!values.isEmpty())
        m_table.setChanged(file, true);
    // The page shows the table's whole extra-field set, so extra fields stored earlier that this
    // script did not give stay shown.
    m_view.showNewExtraFields(m_table.row(file).newTag.extra);
}

QString TagLookup::withoutMark(const QString &entry)
{
    // Strips one mark only; withMark adds one without checking, so callers test first, as
    // markNotFound does.
    return entry.startsWith(notFoundMark) ? entry.mid(notFoundMark.size()) : entry;
}

QString TagLookup::withMark(const QString &entry)
{
    return notFoundMark + entry;
}
