/*
 * Runs the lookup page: the file and script choosers, the new-tag boxes with their "use current"
 * boxes, the "More fields" list and an automatic run over all files. Changes the user makes are
 * written into the FileTable. Lookups go through m_lookup, which is built with this controller and
 * reaches the page through the view methods at the end. SuppressEvents is set while the code
 * itself changes widgets, so the change handlers neither write to the table nor start lookups.
 * m_lookupRunning and m_automaticRunning stop a lookup or an automatic run from being started
 * again while one is running.
 */
#include "ui/LookupPageController.h"

#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "lookup/AutomaticTexts.h"
#include "lookup/LookupEngine.h"
#include "lookup/Refinement.h"
#include "lookup/ScriptErrorText.h"
#include "platform/DesktopServices.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkTracker.h"
#include "scripthost/StatusSink.h"
#include "scripthost/browser/Web.h"
#include "ui/ClickableLabel.h"
#include "ui/MoreFieldsList.h"
#include "ui/ScriptWebView.h"
#include "ui/NavigationBar.h"
#include "ui/NewTagBox.h"
#include "ui/pages/LookupPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

#include <optional>

namespace {

// Disables widgets for a while and gives each back the enabled state it had.
class DisabledWhile
{
public:
    explicit DisabledWhile(std::initializer_list<QWidget *> widgets)
    {
        // The widget's own state: its page may be disabled for the moment.
        for (QWidget *widget : widgets) {
            m_states.append({widget, !widget->testAttribute(Qt::WA_ForceDisabled)});
            widget->setEnabled(false);
        }
    }
    // Each widget gets back the state recorded in the constructor, so one that was already
    // disabled stays disabled.
    ~DisabledWhile()
    {
        for (const auto &[widget, enabled] : m_states)
            widget->setEnabled(enabled);
    }
    DisabledWhile(const DisabledWhile &) = delete;
    DisabledWhile &operator=(const DisabledWhile &) = delete;

private:
    QList<std::pair<QWidget *, bool>> m_states;
};

// Sets a flag for as long as it lives and clears it afterwards.
class FlagSet
{
public:
    // The destructor always writes false, not the value the flag had before, so an inner FlagSet
    // on the same flag clears it for the outer scope too.
    explicit FlagSet(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagSet() { m_flag = false; }
    FlagSet(const FlagSet &) = delete;
    FlagSet &operator=(const FlagSet &) = delete;

private:
    bool &m_flag;
};

// While it lives, the Cancel button reads "Stop" and stops instead of
// closing the window (Esc presses it too).
class CancelStops
{
public:
    // For as long as it lives, it keeps a WorkTracker::StopAction built from work and stop, and
    // remembers the button's caption.
    CancelStops(QPushButton *cancel, WorkTracker &work, std::function<void()> stop)
        : m_cancel(cancel)
        , m_caption(cancel->text())
        , m_action(work, std::move(stop))
    {
        m_cancel->setText(QStringLiteral("Stop"));
    }
    // Puts back the caption saved when the object was built.
    ~CancelStops() { m_cancel->setText(m_caption); }
    CancelStops(const CancelStops &) = delete;
    CancelStops &operator=(const CancelStops &) = delete;

private:
    QPushButton *m_cancel;
    QString m_caption;
    WorkTracker::StopAction m_action;
};

} // namespace

LookupPageController::LookupPageController(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_page(parts.page)
    , m_lookup(parts.table, parts.engine, *this, parts.tempFolder)
{
    m_webView = ScriptWebView::placeInto(m_page.web);
    // The page's web area shows the engine's web content.
    m_webView->follow(m_parts.engine.web());
    m_lookup.setTimeLimitSeconds(m_parts.scriptTimeLimitSeconds);
    // A stop request from the work tracker reaches stop(), as Esc and the Stop button do.
    connect(&m_parts.work, &WorkTracker::stopRequested, this, &LookupPageController::stop);
    connectControls();
}

LookupPageController::~LookupPageController()
{
    // Removes the Esc filter in case the controller is destroyed while an automatic run has it
    // installed; removing a filter that is not installed does nothing.
    QApplication::instance()->removeEventFilter(this);
}

void LookupPageController::connectControls()
{
    connect(m_page.cboFiles, &QComboBox::activated, this, [this] { cboFiles_Click(); });
    connect(m_page.cboScript, &QComboBox::activated, this, [this] { cboScript_Click(); });
    connect(m_page.chkAutomatic, &QCheckBox::clicked, this, [this] { chkAutomatic_Click(); });
    connect(m_page.imgPlay[0], &ClickableLabel::clicked, this, [this] { imgPlay_Click(); });
    // Fields are numbered from 1 to FieldCount, and the page's widget arrays are indexed the same
    // way.
    for (int field = 1; field <= TagFields::FieldCount; ++field) {
        connect(m_page.txtNewTag[field], &QLineEdit::textChanged, this,
                [this, field] { txtNewTag_Change(field); });
        connect(m_page.chkCurrent[field], &QCheckBox::clicked, this,
                [this, field](bool ticked) { chkCurrent_Click(field, ticked); });
    }
    connect(m_page.moreFields, &MoreFieldsList::newValueEdited, this, &LookupPageController::moreField_Change);
    connect(m_page.moreFields, &MoreFieldsList::useCurrentClicked, this,
            &LookupPageController::moreFieldCurrent_Click);
}

void LookupPageController::FillLookupPage()
{
    {
        // While the lists are refilled, SuppressEvents blocks the change handlers.
        FlagSet suppressing(SuppressEvents);
        m_page.cboScript->clear();
        m_page.cboScript->addItems(m_parts.scriptNames());
        m_page.cboScript->setCurrentIndex(m_page.cboScript->count() > 0 ? 0 : -1);

        m_page.cboFiles->clear();
        for (const FileRow &row : m_parts.table.rows())
            m_page.cboFiles->addItem(FileNameOf(row.path));
        m_page.cboFiles->setCurrentIndex(-1);
    }
    // activated is emitted only for user choices, so after selecting the first file the handler is
    // called directly to look it up; an empty list starts no lookup.
    if (m_page.cboFiles->count() > 0) {
        m_page.cboFiles->setCurrentIndex(0);
        cboFiles_Click();
    }
}

void LookupPageController::cboFiles_Click()
{
    if (SuppressEvents)
        return;
    // A file change does not force the result to be applied, and refinement is skipped if the
    // lookup was stopped.
    LookupTags(false);
    if (!m_lookup.wasStopped())
        DoRefineIfRequired();
}

void LookupPageController::cboScript_Click()
{
    if (SuppressEvents)
        return;
    LookupTags(true);
}

bool LookupPageController::LookupTags(bool forceApply)
{
    // Returns false without looking anything up if a lookup is already running or a stop is
    // pending.
    if (m_lookupRunning || m_parts.work.isStopRequested())
        return false;
    // These guards undo themselves in reverse order on return: the Cancel caption, the widget
    // states, the work tracker, then m_lookupRunning.
    FlagSet running(m_lookupRunning);
    WorkTracker::Guard working(m_parts.work);
    const DisabledWhile locked{m_page.cboFiles, m_page.cboScript, m_page.chkAutomatic,
                               m_parts.cmdNav[NavigationBar::Back], m_parts.cmdNav[NavigationBar::Next]};
    // The automatic run has its own way to stop (Esc), with Cancel disabled.
    std::optional<CancelStops> stopButton;
    if (!m_automaticRunning)
        stopButton.emplace(m_parts.cmdNav[NavigationBar::Cancel], m_parts.work, [this] { stop(); });
    return m_lookup.LookupTags(forceApply);
}

void LookupPageController::DoRefineIfRequired()
{
    // A refinement runs only when auto-refine is ticked, a file is selected, its new tag is not
    // yet complete and Refinement judges the pair refinable.
    if (!m_page.chkAutoRefine->isChecked())
        return;
    const int file = selectedFile();
    if (file < 0)
        return;
    const FileRow &row = m_parts.table.row(file);
    if (Refinement::isComplete(row.newTag))
        return;
    if (IsRefinable(row.current, row.newTag))
        RefineSearch();
}

bool LookupPageController::IsRefinable(const TagFields &current, const TagFields &found)
{
    return Refinement::IsRefinable(current, found);
}

// The values just found become the file's current tag (the file itself and
// the list of page 1 keep the tag read from the file), and the file is
// looked up again with them, the new result applied in any case.
void LookupPageController::RefineSearch()
{
    const int file = selectedFile();
    if (file < 0)
        return;
    TagFields found = newTagBoxes();
    // The boxes carry no extra fields, so the file's own extra fields are copied in.
    found.extra = m_parts.table.row(file).current.extra; // the file still carries them
    m_parts.table.setCurrentTag(file, found);
    LookupTags(true);
}

TagFields LookupPageController::newTagBoxes() const
{
    // Built from the boxes alone; extra is left empty.
    TagFields boxes;
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        boxes.setField(field, m_page.txtNewTag[field]->text());
    return boxes;
}

void LookupPageController::txtNewTag_Change(int field)
{
    // Text set under SuppressEvents (clearNewTags, showNewTagQuietly, showCurrentInNewTag) stops
    // here, so only unsuppressed changes store the value and mark the row changed.
    if (SuppressEvents)
        return;
    const int file = selectedFile();
    if (file < 0)
        return;
    m_parts.table.setNewField(file, field, m_page.txtNewTag[field]->text());
    m_parts.table.setChanged(file, true);
}

// Ticking shows the current value in the box; for a file that has a new tag
// the current value also takes the place of the new one. Unticking leaves the
// box for the user to edit.
void LookupPageController::chkCurrent_Click(int field, bool ticked)
{
    const int file = selectedFile();
    // Unticking, having no file selected, or a lookup in progress changes nothing.
    if (!ticked || file < 0 || m_lookupRunning)
        return;
    showCurrentInNewTag(field);
    // showCurrentInNewTag sets the box under suppression, so the table is written here, and only
    // for a row already marked changed.
    if (m_parts.table.row(file).changed)
        m_parts.table.setNewField(file, field, m_parts.table.row(file).current.field(field));
}

void LookupPageController::moreField_Change(const QString &name, const QString &value)
{
    if (SuppressEvents)
        return;
    const int file = selectedFile();
    if (file < 0)
        return;
    m_parts.table.setNewExtraField(file, name, value);
    m_parts.table.setChanged(file, true);
}

// As chkCurrent_Click, for a field of the "More fields" list.
void LookupPageController::moreFieldCurrent_Click(const QString &name, bool ticked)
{
    const int file = selectedFile();
    if (!ticked || file < 0 || m_lookupRunning)
        return;
    const FileRow &row = m_parts.table.row(file);
    const QString current = row.current.extra.value(name);
    if (row.changed)
        m_parts.table.setNewExtraField(file, name, current);
    // Only this field's new text is updated in the list.
    m_page.moreFields->showNewTexts({{name, current}});
}

void LookupPageController::imgPlay_Click()
{
    const int file = selectedFile();
    if (file >= 0)
        m_parts.desktop.play(m_parts.table.row(file).path);
}

void LookupPageController::chkAutomatic_Click()
{
    if (SuppressEvents)
        return;
    const int fileCount = m_page.cboFiles->count();
    // With exactly one file the run is not offered; with zero files the question is still asked
    // and the run reports 0 files.
    if (fileCount == 1) {
        m_parts.messageBoxes.information(AutomaticTexts::oneFile, AutomaticTexts::title);
    } else if (m_parts.messageBoxes.question(AutomaticTexts::confirm, AutomaticTexts::title)
               == MessageBoxes::Answer::Yes) {
        runAutomatic(fileCount);
    }
    // The box works as a button: it never stays ticked.
    FlagSet suppressing(SuppressEvents);
    m_page.chkAutomatic->setChecked(false);
}

void LookupPageController::runAutomatic(int fileCount)
{
    // Neither a lookup nor another automatic run may be in progress.
    if (m_lookupRunning || m_automaticRunning)
        return;
    WorkTracker::Guard working(m_parts.work);
    FlagSet running(m_automaticRunning);
    m_automaticStopped = false;
    // The filter watches Esc for the rest of the run; it is removed at 857.
    QApplication::instance()->installEventFilter(this);

    // Bar 0 gets the range 0 to fileCount; InitProgress toggles visibility, so the call at 856
    // hides it again.
    InitProgress(0, 0, fileCount);
    int count = 0;
    int hits = 0;
    {
        // All four navigation buttons are disabled, Cancel included; since m_automaticRunning is
        // set, LookupTags does not turn Cancel into Stop.
        const DisabledWhile locked{m_page.chkAutomatic, m_parts.cmdNav[1], m_parts.cmdNav[2],
                                   m_parts.cmdNav[3], m_parts.cmdNav[4]};
        for (int file = 0; file < fileCount && !m_automaticStopped; ++file) {
            // SuppressEvents stays set through the lookup and refinement, so handlers that check
            // it do nothing during that time, and it is cleared on both ways out of the iteration.
            SuppressEvents = true;
            m_page.cboFiles->setCurrentIndex(file);
            const bool found = LookupTags(false);
            // A file whose lookup is stopped is not counted.
            if (m_automaticStopped || m_lookup.wasStopped()) {
                SuppressEvents = false;
                break;
            }
            DoRefineIfRequired();
            SuppressEvents = false;
            StepProgress(0);
            ++count;
            // hits counts the lookups that returned true: e.g. 10 files with 7 true give a summary
            // of 10 and 7.
            hits += found ? 1 : 0;
        }
    }
    InitProgress(0, 0, 1);
    QApplication::instance()->removeEventFilter(this);

    // A stop through the work tracker skips the report.
    if (!m_parts.work.isStopRequested())
        showAutomaticReport(count, hits);
}

void LookupPageController::showAutomaticReport(int count, int hits)
{
    // With no errors, a plain summary; otherwise the user is asked, and on Yes each error entry is
    // shown in its own box whose title carries its number and the total.
    const QString report = ErrorReport();
    if (report.isEmpty()) {
        m_parts.messageBoxes.information(AutomaticTexts::summary(count, hits));
        return;
    }
    if (m_parts.messageBoxes.question(AutomaticTexts::summaryWithErrors(count, hits), AutomaticTexts::doneTitle)
        != MessageBoxes::Answer::Yes)
        return;
    const QStringList entries = ScriptErrorText::entries(report);
    for (int number = 0; number < entries.size(); ++number)
        m_parts.messageBoxes.information(entries[number], AutomaticTexts::errorTitle(number, entries.size()));
}

// Esc while the automatic run works (Cancel is disabled then) stops the run
// and the script that is running.
bool LookupPageController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_automaticRunning && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Esc counts only in the page's own window and only when no popup is open, so Esc still
        // closes an open combo list.
        if (widget && widget->window() == m_page.window() && !QApplication::activePopupWidget()) {
            stop();
            // The key press is consumed and goes no further.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LookupPageController::stop()
{
    // The automatic loop sees the flag before its next file, while a running lookup is stopped at
    // once.
    m_automaticStopped = true;
    if (m_lookupRunning)
        m_lookup.stop();
}

void LookupPageController::InitProgress(int bar, int minimum, int maximum)
{
    // The bar number indexes the page's bars; a null entry means there is nothing to show, and the
    // call does nothing.
    QProgressBar *progress = m_page.prog[size_t(bar)];
    if (!progress)
        return;
    progress->setMinimum(minimum);
    progress->setMaximum(maximum);
    progress->setValue(minimum);
    progress->setHidden(!progress->isHidden());
}

void LookupPageController::StepProgress(int bar)
{
    // Unlike the finish page, the value is not clamped to the maximum.
    if (QProgressBar *progress = m_page.prog[size_t(bar)])
        progress->setValue(progress->value() + 1);
}

int LookupPageController::selectedFile() const
{
    const int file = m_page.cboFiles->currentIndex();
    // An index past the table's last file, or -1 for no selection, gives -1.
    return file <= m_parts.table.lastFile() ? file : -1;
}

int LookupPageController::selectedScript() const
{
    return m_page.cboScript->currentIndex();
}

int LookupPageController::scriptCount() const
{
    return m_page.cboScript->count();
}

QString LookupPageController::scriptSource(int row) const
{
    return m_parts.scriptSources(row);
}

QString LookupPageController::scriptName(int row) const
{
    // Script rows count from 1: row 1 is combo item 0; scriptSource and scriptFileName pass the
    // row on unchanged.
    return m_page.cboScript->itemText(row - 1);
}

QString LookupPageController::scriptFileName(int row) const
{
    return m_parts.scriptFileNames(row);
}

void LookupPageController::showCurrentTag(const TagFields &current)
{
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        m_page.lCurrentTag[field]->setText(current.field(field));
    // The extra fields are shown with no new values next to them.
    m_page.moreFields->showValues(current.extra, {});
}

void LookupPageController::clearNewTags()
{
    // Cleared under suppression so the table's new values and changed marks are kept.
    FlagSet suppressing(SuppressEvents);
    for (int field = 1; field <= TagFields::FieldCount; ++field)
        m_page.txtNewTag[field]->clear();
}

bool LookupPageController::useCurrentTicked(int field) const
{
    return m_page.chkCurrent[field]->isChecked();
}

void LookupPageController::showCurrentInNewTag(int field)
{
    FlagSet suppressing(SuppressEvents);
    m_page.txtNewTag[field]->setText(m_page.lCurrentTag[field]->text());
}

void LookupPageController::showNewTagQuietly(int field, const QString &value)
{
    FlagSet suppressing(SuppressEvents);
    m_page.txtNewTag[field]->setText(value);
}

void LookupPageController::setNewTag(int field, const QString &value)
{
    // No suppression here: the change reaches txtNewTag_Change, which stores the value and marks
    // the row changed unless the caller has SuppressEvents set.
    m_page.txtNewTag[field]->setText(value);
}

bool LookupPageController::useCurrentTicked(const QString &extraField) const
{
    return m_page.moreFields->useCurrentTicked(extraField);
}

void LookupPageController::showNewExtraFields(const ExtraFieldMap &newValues)
{
    const int file = selectedFile();
    // With no file selected, the new values are shown next to empty current ones.
    const ExtraFieldMap current = file >= 0 ? m_parts.table.row(file).current.extra : ExtraFieldMap();
    m_page.moreFields->showValues(current, newValues);
}

QString LookupPageController::fileEntryText(int file) const
{
    return m_page.cboFiles->itemText(file);
}

void LookupPageController::setFileEntryText(int file, const QString &text)
{
    m_page.cboFiles->setItemText(file, text);
}

void LookupPageController::showScriptError(const QString &message)
{
    m_parts.messageBoxes.information(message, ScriptErrorText::boxTitle);
}

void LookupPageController::showStatusLine(const QString &line)
{
    // Without a status sink the line is dropped.
    if (m_parts.status)
        m_parts.status->appendStatusLine(line);
}
