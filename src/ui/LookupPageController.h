#pragma once

#include "lookup/LookupView.h"
#include "lookup/TagLookup.h"

#include <QObject>

#include <array>
#include <functional>

class DesktopServices;
class FileTable;
class LookupEngine;
class LookupPage;
class ScriptWebView;
class StatusSink;
class MessageBoxes;
class QPushButton;
class WorkTracker;

// The behaviour of page 3: the file and script lists, the lookup of the
// selected file, the new-tag boxes and their "Use Current" ticks, the play
// picture, refinement and the automatic mode. The fields beyond the six are
// in the "More fields" list, with a "Use Current" tick each.
//
// One lookup at a time: while one runs, the file and script lists, the
// Automatic box and Back and Next are disabled, and a lookup asked for
// meanwhile is refused. Cancel reads "Stop" while a single lookup runs and
// stops it (so does Esc), leaving the page as it was; closing the window
// stops the running script at once; Esc during the automatic run stops the
// run, keeping what was found so far.
class LookupPageController : public QObject, public LookupView
{
    Q_OBJECT
public:
    using ScriptSources = std::function<QString(int row)>; // catalogue rows from 1
    using ScriptNames = std::function<QStringList()>;
    using ScriptFileNames = std::function<QString(int row)>; // catalogue rows from 1

    struct Parts
    {
        LookupPage &page;
        FileTable &table;
        LookupEngine &engine;
        QString tempFolder;
        MessageBoxes &messageBoxes;
        DesktopServices &desktop;
        WorkTracker &work;
        std::array<QPushButton *, 5> cmdNav;
        ScriptNames scriptNames;
        ScriptSources scriptSources;
        ScriptFileNames scriptFileNames;
        int scriptTimeLimitSeconds = TagLookup::defaultTimeLimitSeconds;
        StatusSink *status = nullptr; // the status box

    };

    explicit LookupPageController(const Parts &parts, QObject *parent = nullptr);
    ~LookupPageController() override;

    void FillLookupPage();
    bool LookupTags(bool forceApply);
    void DoRefineIfRequired();
    void chkAutomatic_Click();
    static bool IsRefinable(const TagFields &current, const TagFields &found);

    const QString &ErrorReport() const { return m_lookup.ErrorReport(); }
    bool isLookupRunning() const { return m_lookupRunning; }
    bool isAutomaticRunning() const { return m_automaticRunning; }
    void setScriptTimeLimitSeconds(int seconds) { m_lookup.setTimeLimitSeconds(seconds); }

    // Stops the running lookup and the automatic run.
    void stop();

    void InitProgress(int bar, int minimum, int maximum);
    void StepProgress(int bar);

    bool SuppressEvents = false;

    // LookupView
    int selectedFile() const override;
    int selectedScript() const override;
    int scriptCount() const override;
    QString scriptSource(int row) const override;
    QString scriptName(int row) const override;
    QString scriptFileName(int row) const override;
    void showCurrentTag(const TagFields &current) override;
    void clearNewTags() override;
    bool useCurrentTicked(int field) const override;
    void showCurrentInNewTag(int field) override;
    void showNewTagQuietly(int field, const QString &value) override;
    void setNewTag(int field, const QString &value) override;
    bool useCurrentTicked(const QString &extraField) const override;
    void showNewExtraFields(const ExtraFieldMap &newValues) override;
    QString fileEntryText(int file) const override;
    void setFileEntryText(int file, const QString &text) override;
    void showScriptError(const QString &message) override;
    void showStatusLine(const QString &line) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void cboFiles_Click();
    void cboScript_Click();
    void txtNewTag_Change(int field);
    void chkCurrent_Click(int field, bool ticked);
    void moreField_Change(const QString &name, const QString &value);
    void moreFieldCurrent_Click(const QString &name, bool ticked);
    void imgPlay_Click();
    void RefineSearch();
    void runAutomatic(int fileCount);
    void showAutomaticReport(int count, int hits);
    TagFields newTagBoxes() const;

    Parts m_parts;
    LookupPage &m_page;
    TagLookup m_lookup;
    ScriptWebView *m_webView = nullptr;
    bool m_lookupRunning = false;
    bool m_automaticRunning = false;
    bool m_automaticStopped = false;
};
