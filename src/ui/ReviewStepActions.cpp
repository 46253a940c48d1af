/*
 * Runs the actions of the review pages: FillConfirmList fills page 4 through ConfirmPageController
 * and refreshes the name preview, and ApplyChanges builds an ApplyRun from the confirmed items and
 * reports its results, problems and undo offer through FinishPageController. The actions of the
 * earlier pages are only passed on. The latest run's result stays in m_lastRun, and the undo it
 * offers moves files back and puts their old paths into the file table.
 */
#include "ui/ReviewStepActions.h"

#include "apply/UndoLastRun.h"
#include "filetable/FileTable.h"
#include "filetable/PathFunctions.h"
#include "platform/WorkTracker.h"
#include "ui/ConfirmPageController.h"
#include "ui/FinishPageController.h"
#include "ui/NamePreview.h"
#include "ui/NewTagBox.h"
#include "ui/StatusBox.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/NavigationBar.h"
#include "ui/WizardWindow.h"

#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// Stands in when no earlier-page actions are given, so m_earlierPages is never null.
StepActions noEarlierPages;

} // namespace

// m_confirm is declared before m_preview, so it already exists by the time the preview's callback
// can ask it for the preview row.
ReviewStepActions::ReviewStepActions(WizardWindow &window, StepActions *earlierPages)
    : m_window(window)
    , m_earlierPages(earlierPages ? earlierPages : &noEarlierPages)
    , m_confirm(std::make_unique<ConfirmPageController>(
          *window.confirmPage, window.fileTable(), window.tempFolderPath(), window.desktop(),
          window.picNav->txtStatus))
    , m_finish(std::make_unique<FinishPageController>(*window.finishPage, &window,
                                                      window.messageBoxes(), window.desktop(),
                                                      window.work()))
    , m_preview(std::make_unique<NamePreview>(*window.templatesPage, window.optionControls(), window.fileTable(),
                                              [this] { return m_confirm->previewRow(); }))
{
    // The preview follows the file chosen on page 4 and the edits made there.
    NamePreview *preview = m_preview.get();
    QObject::connect(window.confirmPage->lvConfirm, &QTreeWidget::itemSelectionChanged, preview,
                     &NamePreview::update);
    for (int index = 7; index <= 12; ++index)
        QObject::connect(window.confirmPage->txtNewTag[index], &QLineEdit::textChanged, preview,
                         &NamePreview::update);
}

// Defined here, where the controller types are complete, because unique_ptr must see them in order
// to delete them.
ReviewStepActions::~ReviewStepActions() = default;

void ReviewStepActions::StartNewRun()
{
    m_earlierPages->StartNewRun();
}

void ReviewStepActions::LoadScripts()
{
    m_earlierPages->LoadScripts();
}

int ReviewStepActions::scriptCount() const
{
    return m_earlierPages->scriptCount();
}

void ReviewStepActions::FillLookupPage()
{
    m_earlierPages->FillLookupPage();
}

void ReviewStepActions::FillConfirmList()
{
    m_confirm->FillConfirmList();
    m_preview->update();
}

// Holds the window's work guard, so that closing the window stops the run
// between two files and closes once it has returned.
void ReviewStepActions::ApplyChanges()
{
    WorkTracker::Guard working(m_window.work());
    // Ends the move progress however the method is left, an exception included.
    const auto closeDialog = qScopeGuard([this] { m_finish->endMoveProgress(); });

    const QList<ApplyRun::Item> items = m_confirm->applyItems();
    m_finish->setLinkBaseFolder(firstTickedFolder(items));
    const bool undoWasOffered = m_finish->isUndoOffered();
    // The earlier undo offer is withdrawn for the run, its state saved first for the case where
    // this run changes nothing.
    m_finish->offerUndo({});
    m_finish->hideResults();
    ApplyRun run(m_window.fileTable(), m_window.tempFolderPath(), m_window.optionsShown(), *m_finish);
    m_lastRun = run.ApplyChanges(items);
    m_finish->showResults(m_lastRun.rows);
    if (!m_lastRun.recovery.isEmpty())
        m_finish->showReport(m_lastRun.recovery.text(), QStringLiteral("Earlier Run Completed"));
    if (!m_lastRun.journalProblem.isEmpty() && !m_lastRun.changedNothing)
        m_finish->showReport(m_lastRun.journalProblem, QStringLiteral("No Undo for This Run"));
    // A run that changed nothing leaves the run before it as the one to undo.
    const bool offerUndo = m_lastRun.changedNothing ? undoWasOffered : m_lastRun.undoable && !m_lastRun.stopped;
    // For example, a run that changed nothing after an undoable run keeps that undo on offer; a
    // run that changed files offers undo only if it can be undone and was not stopped partway.
    if (offerUndo)
        m_finish->offerUndo([this] { undoLastRun(); });
}

// The files the undo moved back are listed at their old places again.
void ReviewStepActions::undoLastRun()
{
    WorkTracker::Guard working(m_window.work());
    const UndoReport report = UndoLastRun::undo();
    FileTable &table = m_window.fileTable();
    // Every row up to lastFile inclusive is checked; a row whose path is a key in movedBack takes
    // the path the undo gave back.
    for (int row = 0; row <= table.lastFile(); ++row) {
        const auto back = report.movedBack.constFind(table.row(row).path);
        if (back != report.movedBack.cend())
            table.setPath(row, *back);
    }
    m_finish->showReport(report.text(), QStringLiteral("Undo"));
}

QString ReviewStepActions::firstTickedFolder(const QList<ApplyRun::Item> &items) const
{
    const FileTable &table = m_window.fileTable();
    for (const ApplyRun::Item &item : items) {
        // Items whose tableRow lies outside 0 to lastFile are skipped; with no ticked item the
        // link folder is empty.
        if (item.ticked && item.tableRow >= 0 && item.tableRow <= table.lastFile())
            return FolderOf(table.row(item.tableRow).path);
    }
    return {};
}
