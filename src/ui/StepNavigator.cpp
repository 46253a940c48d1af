/*
 * Switches the wizard between page frames held in one array indexed by step, where index 0 is the
 * frame shown before the first switch. SetStep refuses reentry, runs the page's entry action
 * (which may redirect to another step), swaps the frames, and then sets the caption, the buttons
 * and the help topic. Any exception ends in a message box. Entry actions come from a StepActions
 * object; when none is set, a do-nothing instance is used, so m_actions is never null.
 */
#include "ui/StepNavigator.h"

#include "platform/DesktopServices.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "ui/NavigationBar.h"
#include "ui/StepActions.h"
#include "ui/pages/WizardPage.h"

#include <QPushButton>
#include <QScopeGuard>

#include <exception>

namespace {

// Do-nothing actions that report zero scripts, used whenever no real actions are set.
StepActions noActions;

} // namespace

const QString StepNavigator::scriptDownloadAddress =
    QStringLiteral("https://github.com/topics/vodovev-scripts");

StepNavigator::StepNavigator(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_actions(&noActions)
{
}

void StepNavigator::setActions(StepActions *actions)
{
    m_actions = actions ? actions : &noActions;
}

void StepNavigator::parkAllPages()
{
    for (WizardPage *page : m_parts.pages) {
        page->setEnabled(false);
        // Parked pages sit far to the left, out of view, rather than being hidden.
        page->move(parkedX, 0);
    }
}

void StepNavigator::SetStep(int step)
{
    // A switch requested while another is running is dropped, not queued, and emits no stepEnded.
    if (m_inSetStep)
        return;
    m_inSetStep = true;
    // The guard clears the flag and emits stepEnded on every exit past this point, including a
    // throw or a refused step.
    const auto ended = qScopeGuard([this] {
        m_inSetStep = false;
        emit stepEnded();
    });

    try {
        // The entry action may return a different step: entering page 2 with an empty file list
        // gives 1.
        step = runEntryAction(step);
        swapPages(step);
        SetCaption(step);
        SetNavButtons(step);
        // The help window follows page switches only after the user has opened it.
        if (m_helpStarted)
            m_parts.help.followPage(helpContext(step));
        // Changes are applied after page 6 is shown and its buttons are set.
        if (step == 6)
            runApplyChanges();
    } catch (const std::exception &failure) {
        // A throw in the entry action leaves the previous page shown, with m_currentStep
        // unchanged.
        reportFailure(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        reportFailure(QString());
    }
}

int StepNavigator::runEntryAction(int step)
{
    switch (step) {
    case 1:
        m_actions->StartNewRun();
        break;
    case 2:
        return enterFilesCheckedStep();
    case 3:
        m_actions->FillLookupPage();
        break;
    case 4:
        // Pages 4 and 5 withdraw Finish and only page 6 grants it. Pages 1 to 3 leave the flag as
        // it was. SetNavButtons applies the flag.
        m_finishAllowed = false;
        m_actions->FillConfirmList();
        break;
    case 5:
        m_finishAllowed = false;
        break;
    case 6:
        m_finishAllowed = true;
        break;
    default:
        break;
    }
    return step;
}

int StepNavigator::enterFilesCheckedStep()
{
    if (m_parts.fileCount() == 0) {
        m_parts.messageBoxes.information(
            QStringLiteral("Add some files to the list before continuing"),
            QStringLiteral("No Files"));
        return 1;
    }
    m_actions->LoadScripts();
    // A zero count still enters page 2; the download address opens only on a yes.
    if (m_actions->scriptCount() == 0) {
        const auto answer = m_parts.messageBoxes.question(
            QStringLiteral("You seem to have no scripts on your computer. Would you like to "
                           "download some from the internet?"),
            QStringLiteral("No Scripts"));
        if (answer == MessageBoxes::Answer::Yes)
            m_parts.desktop.open(scriptDownloadAddress);
    }
    return 2;
}

void StepNavigator::swapPages(int step)
{
    // at() throws std::out_of_range for a step outside 0 to 6, and SetStep's handler reports it.
    WizardPage *shown = m_parts.pages.at(m_currentStep);
    WizardPage *target = m_parts.pages.at(step);
    shown->setEnabled(false);
    target->move(0, 0);
    // When the step is unchanged, for example page 2 refused back to page 1 while on page 1, the
    // target is the shown page and must stay in place.
    if (step != m_currentStep)
        shown->move(parkedX, 0);
    target->setEnabled(true);
}

void StepNavigator::SetCaption(int step)
{
    m_parts.window->setWindowTitle(QStringLiteral("Vodovev - Step %1").arg(step));
}

void StepNavigator::SetNavButtons(int step)
{
    // The current step is set only here, after swapPages, which relies on still seeing the old
    // page.
    m_currentStep = step;
    m_parts.bar->cmdNav[NavigationBar::Back]->setEnabled(step != 1);
    m_parts.bar->cmdNav[NavigationBar::Next]->setEnabled(step != 6);
    m_parts.bar->cmdNav[NavigationBar::Finish]->setEnabled(m_finishAllowed);
}

void StepNavigator::runApplyChanges()
{
    QPushButton *finish = m_parts.bar->cmdNav[NavigationBar::Finish];
    finish->setEnabled(false);
    // Finish is enabled again when ApplyChanges returns or throws.
    const auto enableFinish = qScopeGuard([finish] { finish->setEnabled(true); });
    m_actions->ApplyChanges();
}

void StepNavigator::showHelp()
{
    m_helpStarted = true;
    // Help is marked as started, so later switches move it along and shutdown quits it. For
    // example, page 3 gives context 1040.
    m_parts.help.showTopic(helpContext(m_currentStep));
}

void StepNavigator::reportFailure(const QString &what)
{
    QString text = QStringLiteral("This page could not be prepared.");
    // An exception without a message shows only the fixed sentence.
    if (!what.isEmpty())
        text += QStringLiteral("\n\n") + what;
    m_parts.messageBoxes.information(text);
}
