#pragma once

#include <QObject>

#include <array>
#include <functional>

class DesktopServices;
class HelpViewer;
class MessageBoxes;
class NavigationBar;
class QWidget;
class StepActions;
class WizardPage;

// Moves the wizard between its pages 1 to 6: runs the entry action of the
// page, swaps the page frames, sets the caption and the navigation buttons.
// A page switch asked for while one is running is dropped.
class StepNavigator : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window;
        std::array<WizardPage *, 7> pages;
        NavigationBar *bar;
        MessageBoxes &messageBoxes;
        DesktopServices &desktop;
        HelpViewer &help;
        std::function<int()> fileCount;   // rows of the file list
    };

    explicit StepNavigator(const Parts &parts, QObject *parent = nullptr);

    void setActions(StepActions *actions);

    void SetStep(int step);
    void SetCaption(int step);
    void SetNavButtons(int step);
    void showHelp();

    // Parks every page out of view and disabled, as before the first switch.
    void parkAllPages();

    int CurrentStep() const { return m_currentStep; }
    bool FinishAllowed() const { return m_finishAllowed; }
    bool HelpStarted() const { return m_helpStarted; }
    bool InSetStep() const { return m_inSetStep; }

    static int helpContext(int step) { return 1000 + 10 * (step + 1); }

    static constexpr int parkedX = -10000;
    static const QString scriptDownloadAddress;

signals:
    // A page switch has ended (also when it failed or was refused).
    void stepEnded();

private:
    int runEntryAction(int step);
    int enterFilesCheckedStep();
    void swapPages(int step);
    void runApplyChanges();
    void reportFailure(const QString &what);

    Parts m_parts;
    StepActions *m_actions;
    int m_currentStep = 0;
    bool m_finishAllowed = false;
    bool m_helpStarted = false;
    bool m_inSetStep = false;
};
