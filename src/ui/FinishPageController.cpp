/*
 * Shows an apply run on the finish page. The run drives the page's bar, activity text and
 * error/note text through InitProgress, StepProgress, ShowAction, ShowRowError and ShowRowNote,
 * and most of these let window events run so the page repaints mid-run. A batch of file moves gets
 * its own window-modal progress dialog, made on the first ShowMoveProgress call and destroyed when
 * the batch ends or is cancelled. After the run, the page can show failures, the folder link, a
 * results list and an undo button that holds one function.
 */
#include "ui/FinishPageController.h"

#include "apply/ApplyRun.h"
#include "apply/LinkFolder.h"
#include "filetable/PathFunctions.h"
#include "platform/DesktopServices.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkTracker.h"
#include "ui/ClickableLabel.h"
#include "ui/RunResultsList.h"
#include "ui/TextFitting.h"
#include "ui/WizardLook.h"
#include "ui/pages/FinishPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// Keeps the failure message readable: with 25 failures, 20 are listed and the text ends with "...
// and 5 more."
constexpr int MaxFailuresListed = 20;

// Builds the text for ReportFailedMoves: a header line, then each listed failure as its source
// path, then an indented line with the target and the reason.
QString failureList(const QList<MoveReport> &failures)
{
    QString text = QStringLiteral("These files could not be moved:\n");
    for (qsizetype i = 0; i < failures.size() && i < MaxFailuresListed; ++i) {
        const MoveReport &report = failures.at(i);
        text += QStringLiteral("\n%1\n    to %2: %3").arg(report.from, report.to, report.reason);
    }
    if (failures.size() > MaxFailuresListed)
        text += QStringLiteral("\n\n... and %1 more.").arg(failures.size() - MaxFailuresListed);
    return text;
}

} // namespace

FinishPageController::FinishPageController(FinishPage &page, QWidget *window,
                                           MessageBoxes &messageBoxes, DesktopServices &desktop,
                                           WorkTracker &work, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_window(window)
    , m_messageBoxes(messageBoxes)
    , m_desktop(desktop)
    , m_work(work)
{
    connect(m_page.lLink, &ClickableLabel::clicked, this, &FinishPageController::openLink);
    connect(m_page.cmdUndo, &QPushButton::clicked, this, [this] {
        m_page.cmdUndo->hide();
        // std::exchange empties m_undo before the call, so isUndoOffered is already false while
        // undo runs, and the function runs at most once even if the button is clicked again.
        if (const auto undo = std::exchange(m_undo, {}))
            undo();
    });
}

void FinishPageController::offerUndo(std::function<void()> undo)
{
    m_undo = std::move(undo);
    // An empty function leaves the button hidden.
    m_page.cmdUndo->setVisible(bool(m_undo));
}

void FinishPageController::showResults(const QList<RowResult> &results)
{
    m_page.results->showResults(results);
    m_page.results->show();
}

void FinishPageController::hideResults()
{
    m_page.results->hide();
}

void FinishPageController::showReport(const QString &text, const QString &title)
{
    m_messageBoxes.information(text, title);
}

FinishPageController::~FinishPageController() = default;

void FinishPageController::InitProgress(int min, int max)
{
    // The apply run uses only bar 1 of the page.
    QProgressBar *bar = m_page.prog[1];
    // An empty range would make the bar a busy indicator; show it empty instead.
    bar->setRange(min, std::max(max, min + 1));
    bar->setValue(min);
    // This toggles the bar instead of showing it, so calls come in pairs: one at the start of a
    // run shows the bar, the next one hides it.
    bar->setHidden(!bar->isHidden());
}

void FinishPageController::StepProgress()
{
    QProgressBar *bar = m_page.prog[1];
    // Clamped to the maximum so that extra steps leave the bar full, and events are processed so
    // the bar repaints and a stop request can arrive.
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    QCoreApplication::processEvents();
}

void FinishPageController::ShowAction(const QString &text)
{
    TextFitting::showFitted(m_page.lAction, text);
    QCoreApplication::processEvents();
}

void FinishPageController::ShowRowError(const QString &text)
{
    QApplication::beep();
    WizardLook::setTextColour(m_page.lError, WizardLook::errorRed);
    TextFitting::showFitted(m_page.lError, text);
    // Blocks here for up to ErrorPauseMs (or until a stop), then clears the red text; a note is
    // not cleared this way.
    pauseForError();
    TextFitting::showFitted(m_page.lError, QString());
}

void FinishPageController::ShowRowNote(const QString &text)
{
    // A note uses the same label in black and stays until the next error or note replaces it.
    WizardLook::setTextColour(m_page.lError, Qt::black);
    TextFitting::showFitted(m_page.lError, text);
}

// Lets window events run for two seconds, or until the window asks the run
// to stop.
void FinishPageController::pauseForError()
{
    // The event loop quits on the timer or on a stop request; if it returns early for any other
    // reason, the while loop re-arms the timer with the time left, e.g. after 1500 ms it waits 501
    // ms more.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&m_work, &WorkTracker::stopRequested, &loop, &QEventLoop::quit);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() <= ErrorPauseMs && !m_work.isStopRequested()) {
        // The +1 keeps the interval above zero when exactly ErrorPauseMs has passed.
        timer.start(int(ErrorPauseMs + 1 - elapsed.elapsed()));
        loop.exec();
    }
}

bool FinishPageController::isStopRequested() const
{
    return m_work.isStopRequested();
}

bool FinishPageController::ShowMoveProgress(int done, int total, const QString &file)
{
    if (!m_moveProgress) {
        // The dialog's range comes from the first call of a batch; a different total passed later
        // does not change its maximum.
        m_moveProgress = std::make_unique<QProgressDialog>(
            QStringLiteral("Moving files..."), QStringLiteral("Cancel"), 0, total, m_window);
        m_moveProgress->setWindowTitle(QStringLiteral("Vodovev"));
        m_moveProgress->setWindowModality(Qt::WindowModal);
        // Without auto-reset, reaching the maximum does not reset the dialog by itself;
        // endMoveProgress closes it.
        m_moveProgress->setAutoReset(false);
        // The dialog appears only if the batch is still running after half a second.
        m_moveProgress->setMinimumDuration(500);
    }
    if (!file.isEmpty())
        m_moveProgress->setLabelText(QStringLiteral("Moving \"%1\"").arg(FileNameOf(file)));
    // For a window-modal dialog, setValue processes events, which is where a click on Cancel is
    // picked up.
    m_moveProgress->setValue(done);
    const bool goOn = !m_moveProgress->wasCanceled();
    // Once the dialog is closed and destroyed, the next call starts a fresh dialog; false tells
    // the caller to stop moving.
    if (done >= total || !goOn)
        endMoveProgress();
    return goOn;
}

void FinishPageController::endMoveProgress()
{
    if (!m_moveProgress)
        return;
    m_moveProgress->close();
    m_moveProgress.reset();
}

void FinishPageController::ReportFailedMoves(const QList<MoveReport> &failures)
{
    m_messageBoxes.information(failureList(failures), QStringLiteral("Files Not Moved"));
}

void FinishPageController::ShowLink(const QString &linkText)
{
    QLabel *description = m_page.description;
    // The sentence is added only once; repeated calls just replace the link text.
    if (!description->text().endsWith(ApplyRun::LinkSentence))
        description->setText(description->text() + ApplyRun::LinkSentence);
    m_page.lLink->setText(linkText);
}

void FinishPageController::openLink()
{
    // The link text is resolved against m_linkBaseFolder; an empty result opens nothing.
    const QString folder = LinkFolderToOpen(m_page.lLink->text(), m_linkBaseFolder);
    if (!folder.isEmpty())
        m_desktop.open(folder);
}
