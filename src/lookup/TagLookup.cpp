#include "lookup/TagLookup.h"

#include "filetable/AlbumArtFiles.h"
#include "filetable/FileTable.h"
#include "lookup/AlbumArtDownload.h"
#include "lookup/LookupEngine.h"
#include "lookup/LookupView.h"
#include "lookup/ScriptErrorText.h"

TagLookup::TagLookup(FileTable &table, LookupEngine &engine, LookupView &view, QString tempFolder)
    : m_table(table)
    , m_engine(engine)
    , m_view(view)
    , m_tempFolder(std::move(tempFolder))
{
}

bool TagLookup::LookupTags(bool forceApply)
{
    const int file = m_view.selectedFile();
    if (file < 0 || file > m_table.lastFile())
        return false;
    m_view.showCurrentTag(m_table.row(file).current);
    m_errorReport.clear();

    const bool found = tryScripts(file);
    m_view.clearNewTags();
    if (m_engine.stopRequested())
        return false;

    if (found)
        applyFound(file, forceApply);
    else
        markNotFound(file);
    return found;
}

bool TagLookup::tryScripts(int file)
{
    const int count = m_view.scriptCount();
    int row = m_view.selectedScript() + 1;
    if (row < 1)
        row = 1;
    for (int tries = 0; tries < count; ++tries) {
        // Copies: the page's own handlers may run while the script waits.
        const FileRow target = m_table.row(file);
        m_result = ScriptResult();
        vbs::Variant result;
        const bool ran = m_engine.LoadScript(m_view.scriptSource(row))
                         && m_engine.GetTagInfo(target.path, target.current.artist,
                                                target.current.album, target.current.title, &result);
        if (m_engine.stopRequested())
            return false;
        if (!ran) {
            reportScriptError(file);
        } else {
            m_result = ScriptResult::read(result);
            if (m_result.found)
                return true;
        }
        row = row % count + 1;
    }
    return false;
}

void TagLookup::reportScriptError(int file)
{
    const vbs::ErrorInfo error = m_engine.lastError();
    const QString path = m_table.row(file).path;
    m_errorReport += ScriptErrorText::reportEntry(error, path);
    m_view.showScriptError(ScriptErrorText::boxMessage(error, path));
}

void TagLookup::applyFound(int file, bool forceApply)
{
    const QString entry = m_view.fileEntryText(file);
    if (entry.startsWith(notFoundMark))
        m_view.setFileEntryText(file, withoutMark(entry));

    if (m_table.row(file).changed && !forceApply) {
        const TagFields kept = m_table.row(file).newTag;
        for (int field = 1; field <= TagFields::FieldCount; ++field)
            ShowNewField(field, kept.field(field));
        return;
    }
    fetchAlbumArt(file);
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        if (const std::optional<QString> &value = m_result.field(field))
            ShowNewField(field, *value);
    }
}

void TagLookup::fetchAlbumArt(int file)
{
    const QString address = m_engine.GetAlbumCoverURL();
    if (address.isEmpty() || m_engine.stopRequested())
        return;
    AlbumArtDownload::fetchInto(m_engine.net(), m_engine.client(), address,
                                AlbumArtFiles::pathFor(m_tempFolder, file));
}

void TagLookup::markNotFound(int file)
{
    const QString entry = m_view.fileEntryText(file);
    if (!entry.startsWith(notFoundMark))
        m_view.setFileEntryText(file, withMark(entry));
}

void TagLookup::ShowNewField(int field, const QString &value)
{
    if (m_view.useCurrentTicked(field)) {
        m_view.showCurrentInNewTag(field);
        return;
    }
    m_view.setNewTag(field, value);
    const int file = m_view.selectedFile();
    if (file < 0 || file > m_table.lastFile())
        return;
    m_table.setNewField(file, field, value);
    m_table.setChanged(file, true);
}

QString TagLookup::withoutMark(const QString &entry)
{
    return entry.startsWith(notFoundMark) ? entry.mid(notFoundMark.size()) : entry;
}

QString TagLookup::withMark(const QString &entry)
{
    return notFoundMark + entry;
}
